// --convert-report: a stored report file read as Load Report reads it and
// written in every export format; what the reader refuses exits 1 with its
// message.

#include "cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// KESTRA_TEST_DATA is a macro the build must define as the path of the fixture folder, without a
// closing slash.
std::string dataFile(const std::string& name)
{
    return std::string(KESTRA_TEST_DATA) + "/" + name;
}

// A file that cannot be opened gives an empty string rather than an error.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes; formatted reading would drop spaces and line ends.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own under the temporary folder, removed with its files.
class TempFolder {
public:
    // The process id keeps test programs running at the same time out of each other's folders.
    // Tests within one process share the name, so one folder object must be gone before the next
    // is made.
    TempFolder()
        : path_(fs::temp_directory_path() / ("kestra_convert_test_" + std::to_string(getpid())))
    {
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        // With an error code argument a failed removal is not thrown out of the destructor, and a
        // leftover folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the first object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

} // namespace

TEST(CliConvertReport, WritesEveryExportFormatOfAStoredReport)
{
    // The fixture has two sheets: the picture formats give one file a sheet.
    struct Case {
        const char* type;
        std::string start; // of every file written
        // Byte position of `start` in the file. EMF needs it: its signature " EMF" stands at byte
        // 40 of the header, not at the beginning.
        std::size_t offset = 0;
        bool perSheet = false;
    };
    // A hex escape runs on as long as hex digits follow. In "\x89PNG" it ends at P, which is no
    // hex digit, so the string has four bytes.
    const Case cases[] = {
        { "pdf", "%PDF-" },
        { "rtf", "{\\rtf1" },
        { "html", "<!DOCTYPE html>" },
        { "htm", "<!DOCTYPE html>" },
        { "png", "\x89PNG", 0, true },
        { "jpg", "\xFF\xD8\xFF", 0, true },
        { "jpeg", "\xFF\xD8\xFF", 0, true },
        { "bmp", "BM", 0, true },
        { "gif", "GIF8", 0, true },
        { "svg", "<?xml", 0, true },
        { "emf", " EMF", 40, true },
        { "wmf", "\xD7\xCD\xC6\x9A", 0, true },
    };
    const TempFolder folder;
    for (const Case& c : cases) {
        const fs::path out = folder / (std::string("report.") + c.type);
        const CliRun run = runCli({ "--convert-report", dataFile("two_sheet_report_v2.frp"), out.string() });
        EXPECT_EQ(run.status, 0) << c.type << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.type;
        // Picture formats add the sheet number to the name given: asked for report.png, the
        // command writes report_1.png and report_2.png. The other formats write the very name.
        const std::vector<fs::path> files = c.perSheet
            ? std::vector<fs::path> { folder / (std::string("report_1.") + c.type),
                  folder / (std::string("report_2.") + c.type) }
            : std::vector<fs::path> { out };
        for (const fs::path& file : files)
            EXPECT_EQ(fileBytes(file).substr(c.offset, c.start.size()), c.start) << file;
    }
    // A report file written again is the same file.
    const fs::path copy = folder / "copy.frp";
    // Asserted, since comparing the bytes makes sense only after a successful write.
    ASSERT_EQ(runCli({ "--convert-report", dataFile("two_sheet_report_v2.frp"), copy.string() }).status, 0);
    EXPECT_EQ(fileBytes(copy), fileBytes(dataFile("two_sheet_report_v2.frp")));
}

TEST(CliConvertReport, RefusalsOfTheReaderExitWithItsMessage)
{
    struct Case {
        std::string file;
        std::string message;
    };
    const TempFolder folder;
    // A pipe nobody writes to. A plain blocking open for reading would wait here forever, so the
    // reader has to check the file type first. /dev/zero below is the matching case of input that
    // never ends.
    const fs::path pipe = folder / "pipe.frp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const Case cases[] = {
        { dataFile("squares.dat"), "is not a Kestra report file" },
        { dataFile("two_sheet_report_v1.frp"), "has format version 1" },
        { dataFile("report_figure_stylesheet.frp"), "it holds a processing instruction" },
        { dataFile("report_figure_nested_svg.frp"), "not an embedded PNG picture" },
        { dataFile("report_figure_svg_as_png.frp"), "a damaged embedded picture" },
        { dataFile("report_figure_entities.frp"), "it declares a document type or entities" },
        { dataFile("report_1001_sheets.frp"), "it has more than 1000 sheets" },
        { pipe.string(), "it is not a regular file" },
        { "/dev/zero", "it is not a regular file" },
        { (folder / "missing.frp").string(), "Cannot read the report file" },
    };
    for (const Case& c : cases) {
        // The cases share this output path, so a file left behind by one refusal would also fail
        // the cases after it.
        const fs::path out = folder / "out.pdf";
        const CliRun run = runCli({ "--convert-report", c.file, out.string() });
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_TRUE(run.err.starts_with("kestra-cli: ")) << run.err;
        // Searched for, not compared whole: the table holds just the part of the message that
        // tells the refusals apart.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
        EXPECT_FALSE(fs::exists(out)) << c.file;
    }
}
