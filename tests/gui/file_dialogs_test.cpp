#include "app/qt_dialogs.h"
#include "common/gui/file_folders.h"
#include "qstring_printer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

TEST(FileDialogs, StartInTheNearestFolderThatExists)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = QDir(folder.path()).absolutePath();
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("data/2024")));
    struct Case {
        QString asked;
        QString start;
    };
    const Case cases[] = {
        { base + "/data/2024", base + "/data/2024" },
        { base + "/data/2024/", base + "/data/2024" },
        { base + "/Documents", base },
        { base + "/data/gone/deeper/still", base + "/data" },
        { QString(), QDir::homePath() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(existingFolder(c.asked), c.start) << c.asked.toStdString();
}

// The real open and save dialogs, asked to start in a folder that does not
// exist, open in its parent with no file name typed.
TEST(FileDialogs, TheRealDialogsOpenInAnExistingFolderWithAnEmptyName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = QDir(folder.path()).absolutePath();
    const QString missing = base + QStringLiteral("/Documents");
    QtDialogs dialogs(nullptr);
    const std::function<void()> opens[] = {
        [&] { EXPECT_FALSE(dialogs.openFile(QStringLiteral("Open"), QStringLiteral("Data (*.dat)"), missing)); },
        [&] { EXPECT_FALSE(dialogs.saveFile(QStringLiteral("Save"), QStringLiteral("PDF (*.pdf)"), missing)); },
    };
    for (const std::function<void()>& open : opens) {
        QString shownFolder = QStringLiteral("(no dialog)");
        QString typedName = QStringLiteral("(no dialog)");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownFolder = dialog->directory().absolutePath();
            typedName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        open();
        EXPECT_EQ(shownFolder, base);
        EXPECT_EQ(typedName, QString());
    }
}
