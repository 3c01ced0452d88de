#include "app/about_box.h"

#include "app/memory_status.h"
#include "common/app_texts.h"
#include "common/gui/program_icon.h"

#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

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
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Kestra 5.0"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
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
    auto* notice = new QLabel(QStringLiteral("Frequency stability analysis, free software (GPL)"), this);
    notice->setWordWrap(true);
    notice->setGeometry(136, 64, 190, notice->heightForWidth(190));

    // The figures start after the longer caption, however wide the font makes
    // it, and the box widens to hold a figure of terabytes.
    const QLabel* physicalCaption = labelAt(this, QStringLiteral("Physical Memory Available to Windows:"), { 25, 137 });
    const int figuresLeft = std::max(235, physicalCaption->geometry().right() + 7);
    const int width
        = std::max(335, figuresLeft + fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999 KB")) + 16);
    setFixedSize(width, 213);
    PhysMem = labelAt(this, QStringLiteral("0"), { figuresLeft, 137 });
    labelAt(this, QStringLiteral("Memory in Use:"), { 25, 159 });
    FreeRes = labelAt(this, QStringLiteral("0"), { figuresLeft, 159 });

    auto* rule = new QFrame(this);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(16, 120, width - 30, 3);

    auto* OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry((width - 75) / 2 - 1, 183, 75, 25);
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
