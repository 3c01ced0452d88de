#include "help/gui/help_location.h"
#include "help/gui/help_service.h"
#include "qstring_printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program in ROOT/bin/ finds its help bundle beside itself (the build tree)
// or, installed, in ROOT/share/kestra/; with neither, the path beside it,
// which the error box names.
TEST(HelpLocation, BesideTheProgramElseInShareKestra)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir bin(root.filePath(QStringLiteral("bin")));
    const QDir share(root.filePath(QStringLiteral("share/kestra")));
    ASSERT_TRUE(QDir().mkpath(bin.path()) && QDir().mkpath(share.path()));
    const QString name = QStringLiteral("kestra.qhc");
    EXPECT_EQ(helpCollectionPath(bin.path(), name), bin.filePath(name));

    // The bundle built beside the test program, laid out as installed.
    const QDir built(QCoreApplication::applicationDirPath());
    for (const char* file : { "kestra.qhc", "kestra.qch" })
        ASSERT_TRUE(QFile::copy(built.filePath(QLatin1String(file)), share.filePath(QLatin1String(file)))) << file;
    const QString installed = helpCollectionPath(bin.path(), name);
    EXPECT_EQ(installed, share.filePath(name));
    const HelpService service(installed);
    EXPECT_TRUE(service.isOpen()) << service.error().toStdString();
    EXPECT_TRUE(service.engine() != nullptr && !service.popupTopics().isEmpty());

    ASSERT_TRUE(QFile::copy(share.filePath(name), bin.filePath(name)));
    EXPECT_EQ(helpCollectionPath(bin.path(), name), bin.filePath(name));
}

} // namespace
