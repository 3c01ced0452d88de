#include "app/about_box.h"

#include "app/memory_status.h"
#include "common/app_texts.h"
#include "common/gui/program_icon.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

QLabel* labelAt(QWidget* parent, const QString& text, QPoint position)
{
    auto* label = new QLabel(text, parent);
    label->move(position);
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("About Kestra 5.0"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(335, 213);
    move(479, 231);

    auto* picture = new QLabel(this);
    picture->setGeometry(16, 8, 105, 105);
    picture->setPixmap(programIcon(105));

    auto* nameLabel = new QLabel(QString::fromLatin1(AppTexts::kMainCaption), this);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(32);
    title.setBold(true);
    nameLabel->setFont(title);
    nameLabel->setStyleSheet(QStringLiteral("color: navy"));
    nameLabel->setGeometry(136, 16, 190, 39);
    labelAt(this, QStringLiteral("Frequency stability analysis, free software (GPL)"), { 136, 72 })
        ->setMaximumWidth(190);

    auto* rule = new QFrame(this);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(16, 120, 305, 3);

    labelAt(this, QStringLiteral("Physical Memory Available to Windows:"), { 25, 137 });
    PhysMem = labelAt(this, QStringLiteral("0"), { 235, 137 });
    labelAt(this, QStringLiteral("Memory in Use:"), { 25, 159 });
    FreeRes = labelAt(this, QStringLiteral("0"), { 236, 159 });

    auto* OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(134, 183, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event)
{
    const MemoryStatus status = currentMemoryStatus();
    PhysMem->setText(formatPhysicalMemory(status.totalPhysicalBytes, QLocale()));
    PhysMem->adjustSize();
    FreeRes->setText(formatMemoryLoad(status.loadPercent));
    FreeRes->adjustSize();
    QDialog::showEvent(event);
}
