#include "app/qt_dialogs.h"

#include "common/gui/file_folders.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSpacerItem>

void makeRoomForTitle(QMessageBox& box)
{
    // Room for the title bar's icon and three buttons, about 40 pixels each.
    constexpr int kTitleBarControls = 160;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
            grid->columnCount());
}

QWidget* QtDialogs::dialogOwner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_;
}

void QtDialogs::message(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, dialogOwner());
    makeRoomForTitle(box);
    box.exec();
}

void QtDialogs::errorBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, dialogOwner());
    makeRoomForTitle(box);
    box.exec();
}

int QtDialogs::showModal(QDialog& dialog)
{
    return dialog.exec();
}

std::optional<QColor> QtDialogs::chooseColour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, dialogOwner());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtDialogs::openFile(const QString& caption, const QString& filter, const QString& folder)
{
    const QString path = QFileDialog::getOpenFileName(dialogOwner(), caption, existingFolder(folder), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<SaveChoice> QtDialogs::saveFile(const QString& caption, const QString& filter, const QString& folder)
{
    // An existing file is replaced without a question, as the commands expect.
    QString chosenFilter;
    const QString path = QFileDialog::getSaveFileName(
        dialogOwner(), caption, existingFolder(folder), filter, &chosenFilter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return std::nullopt;
    return SaveChoice { path, chosenFilter };
}

bool QtDialogs::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, dialogOwner());
    return dialog.exec() == QDialog::Accepted;
}
