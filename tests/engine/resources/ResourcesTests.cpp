/*
 * Tests how Resources turns a name such as "Config/Camera" into content, from files in a data
 * folder or from text registered in memory. The fixture points Platform at a fresh data folder,
 * and the tests put files in and around it before loading. Data path and registered text are
 * static state that outlives a test, so SetUp and TearDown both reset them. The log level carries
 * meaning throughout: a refused name is an error, a missing resource only a warning.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TempFolder.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
using engine::Platform;
using engine::Resources;

namespace {

// Creates the parent folders first, because an ofstream does not. Binary mode and the explicit
// length keep CR LF pairs and zero bytes as given, which the exact-content tests depend on.
void WriteFile(const fs::path& p, std::string_view content) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A data folder inside a scratch root, so that there is an "outside" to escape to.
class ResourcesTest : public ::testing::Test {
protected:
    // The folder must exist before its path is handed to Platform and used. Clearing registered
    // text here as well keeps a test independent of whatever ran before the fixture.
    void SetUp() override {
        data_ = root_ / "data";
        fs::create_directories(data_);
        Platform::SetDataPath(data_.string());
        Resources::ClearRegistered();
    }
    void TearDown() override {
        Resources::ClearRegistered();
        Platform::SetDataPath("");
    }

    // The scratch folder is removed with the fixture object, after TearDown has already taken the
    // data path away from it.
    engine::test::TempFolder root_{"res"};
    fs::path data_;
};

TEST_F(ResourcesTest, NamesThatLeaveTheDataFolderAreRefused) {
    // Targets exist outside, so a lax check would really read them.
    WriteFile(root_ / "x.txt", "outside");
    WriteFile(root_ / "b.txt", "outside");
    WriteFile(data_ / "Config/Camera.json", "{}");
    WriteFile(data_ / "Prefab/NPC/Man.json", "{}");

    struct Case {
        std::string name;
        bool valid;
    };
    // Names are judged segment by segment. "Config/.." is refused although it only leads back to
    // the data folder, while "a..b/..." passes because neither segment is exactly "..". The name
    // with a zero byte needs its length of 18 (13 + 1 + 4), since a plain literal would end at the
    // zero and become the valid "Config/Camera".
    const std::vector<Case> cases = {
        {"../x", false},
        {"a/../../x", false},
        {"/etc/passwd", false},
        {"a/./../..", false},
        {"a\\..\\b", false},
        {"", false},
        {"..", false},
        {"Config/..", false},
        {"\\x", false},
        {"C:/x", false},
        {"c:x", false},
        {std::string("Config/Camera\0.txt", 18), false},
        {"Config/Camera", true},
        {"Prefab/NPC/Man", true},
        {"Prefab/NPC/Man.json", true},
        {"a..b/...", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name: " + c.name);
        // A new capture per case makes the counts below start from zero.
        LogCapture log;
        EXPECT_EQ(Resources::IsValidName(c.name), c.valid);
        auto text = Resources::LoadText(c.name);
        // A valid name need not have a file: "a..b/..." has none, so only the absence of errors is
        // checked here.
        if (c.valid) {
            EXPECT_EQ(log.Count(LogType::Error), 0);
        } else {
            EXPECT_FALSE(text.has_value());
            EXPECT_FALSE(Resources::LoadBytes(c.name).has_value());
            EXPECT_FALSE(Resources::ResolvePath(c.name).has_value());
            EXPECT_FALSE(Resources::Exists(c.name));
            // Five calls, five messages: IsValidName, LoadText, LoadBytes, ResolvePath and Exists
            // each report the refusal themselves.
            EXPECT_EQ(log.Count(LogType::Error, "Resource name refused: "), 5);
            EXPECT_EQ(log.Count(LogType::Warning), 0);  // refused, not merely missing
        }
    }
    EXPECT_EQ(Resources::LoadText("Config/Camera"), "{}");
}

TEST_F(ResourcesTest, RefusedNameIsLoggedVerbatim) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("../secret").has_value());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType::Error);
    EXPECT_EQ(log.Entries()[0].message, "Resource name refused: ../secret");
}

TEST_F(ResourcesTest, ExtensionsAreTriedInOrder) {
    struct Case {
        std::vector<std::string> files;
        std::string name;
        std::string expected;  // extension found, "" for none
    };
    // The order is .json, .txt, .png, .wav, whatever order the files were made in: with A.wav and
    // A.png present, "A" gives A.png. A name that already has a known extension does not fall
    // back, so "A.txt" finds nothing beside A.json. Matching is case-sensitive, which is why
    // A.JSON does not count.
    const std::vector<Case> cases = {
        {{"A.json", "A.txt", "A.png", "A.wav"}, "A", ".json"},
        {{"A.txt", "A.png", "A.wav"}, "A", ".txt"},
        {{"A.wav", "A.png"}, "A", ".png"},
        {{"A.wav"}, "A", ".wav"},
        {{"A.json", "A.txt"}, "A.txt", ".txt"},  // an exact known extension is taken as is
        {{"A.json"}, "A.txt", ""},
        {{"A", "A.bin", "A.JSON"}, "A", ""},  // unknown extensions are never resources
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own folder, Order0, Order1 and so on, so files of an earlier case
        // cannot answer a later one.
        const std::string folder = "Order" + std::to_string(n++);
        SCOPED_TRACE(folder + "/" + c.name);
        // The content of a file is its own name, so the loaded text tells which file was read.
        for (const auto& f : c.files) WriteFile(data_ / folder / f, f);
        LogCapture log;
        auto path = Resources::ResolvePath(folder + "/" + c.name);
        auto text = Resources::LoadText(folder + "/" + c.name);
        if (c.expected.empty()) {
            EXPECT_FALSE(path.has_value());
            EXPECT_FALSE(text.has_value());
            // Two warnings, one from ResolvePath and one from LoadText.
            EXPECT_EQ(log.Count(LogType::Warning, "Resource not found: " + folder + "/" + c.name), 2);
        } else {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, data_ / folder / ("A" + c.expected));
            EXPECT_EQ(text, "A" + c.expected);
        }
    }
}

TEST_F(ResourcesTest, SymlinkOutOfTheDataFolderIsRefused) {
    WriteFile(root_ / "outside/secret.txt", "secret");
    WriteFile(data_ / "Real.txt", "real");
    fs::create_symlink(root_ / "outside/secret.txt", data_ / "Link.txt");
    // Here the link is a folder in the middle of the path, so checking just the last segment would
    // miss it.
    fs::create_directory_symlink(root_ / "outside", data_ / "Out");
    fs::create_symlink(data_ / "Real.txt", data_ / "Alias.txt");
    // A sibling whose name starts like the data folder is still outside.
    WriteFile(root_ / "data2/x.txt", "sibling");
    fs::create_symlink(root_ / "data2/x.txt", data_ / "Sibling.txt");

    // These names pass as text; the escape appears only once the links are followed, so the check
    // has to look at the resolved path.
    for (const char* name : {"Link", "Out/secret", "Sibling"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(name).has_value());
        EXPECT_FALSE(Resources::Exists(name));
        // LoadText and Exists both report it. Exists is silent about a missing resource but not
        // about a refused one.
        EXPECT_EQ(log.Count(LogType::Error, std::string("Resource name refused: ") + name), 2);
    }
    LogCapture log;
    EXPECT_EQ(Resources::LoadText("Alias"), "real");  // a link that stays inside is fine
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // Listing never offers what loading would refuse.
    EXPECT_EQ(Resources::ListFolder(""), (std::vector<std::string>{"Alias", "Real"}));
}

TEST_F(ResourcesTest, MissingResourceWarnsAndGivesNothing) {
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("Quests/Missing").has_value());
    EXPECT_FALSE(Resources::LoadBytes("Quests/Missing").has_value());
    EXPECT_FALSE(Resources::LoadImage("Quests/Missing").has_value());
    EXPECT_EQ(log.Count(LogType::Warning, "Resource not found: Quests/Missing"), 3);
    EXPECT_EQ(log.Count(LogType::Error), 0);

    // Without this the three warnings above would still be in the log when its emptiness is
    // checked.
    log.Clear();
    EXPECT_FALSE(Resources::Exists("Quests/Missing"));  // a question, not a failure
    EXPECT_TRUE(log.Entries().empty());

    // A folder with the resource's name is not the resource.
    fs::create_directories(data_ / "Folder.json");
    EXPECT_FALSE(Resources::LoadText("Folder").has_value());
    EXPECT_EQ(log.Count(LogType::Warning, "Resource not found: Folder"), 1);
}

TEST_F(ResourcesTest, RegisteredTextWinsOverFile) {
    WriteFile(data_ / "Config/Camera.json", "from file");
    Resources::RegisterText("Config/Camera", "from memory");
    EXPECT_EQ(Resources::LoadText("Config/Camera"), "from memory");
    // Text registered without an extension also answers a request for the name with ".json".
    EXPECT_EQ(Resources::LoadText("Config/Camera.json"), "from memory");
    auto bytes = Resources::LoadBytes("Config/Camera");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "from memory");

    Resources::UnregisterText("Config/Camera");
    EXPECT_EQ(Resources::LoadText("Config/Camera"), "from file");

    // Generated content with no file behind it.
    Resources::RegisterText("Generated/Roads", "[]");
    LogCapture log;
    EXPECT_TRUE(Resources::Exists("Generated/Roads"));
    // Registered text has no path to give. Unlike a missing resource, it draws no warning, as the
    // empty log below confirms.
    EXPECT_FALSE(Resources::ResolvePath("Generated/Roads").has_value());
    EXPECT_EQ(Resources::ListFolder("Generated"), std::vector<std::string>{"Generated/Roads"});
    EXPECT_TRUE(log.Entries().empty());

    Resources::ClearRegistered();
    EXPECT_FALSE(Resources::Exists("Generated/Roads"));

    // Registration obeys the same name rule.
    Resources::RegisterText("../Evil", "x");
    // RegisterText reports the bad name through the log, in the same wording as loading does.
    EXPECT_EQ(log.Count(LogType::Error, "Resource name refused: ../Evil"), 1);
}

TEST_F(ResourcesTest, ListFolderGivesSortedNamesOnce) {
    WriteFile(data_ / "Quests/b.json", "");
    WriteFile(data_ / "Quests/a.json", "");
    WriteFile(data_ / "Quests/a.txt", "");
    WriteFile(data_ / "Quests/notes.md", "");
    WriteFile(data_ / "Quests/Sub/deep.json", "");
    Resources::RegisterText("Quests/z", "");
    Resources::RegisterText("Quests/Sub/other", "");  // deeper: not in this folder

    // "Quests/a" appears once for a.json and a.txt together, notes.md has no known extension, and
    // z comes from registered text. Entries carry the folder, so they can be passed straight to a
    // load call.
    const std::vector<std::string> expected = {"Quests/a", "Quests/b", "Quests/z"};
    EXPECT_EQ(Resources::ListFolder("Quests"), expected);
    EXPECT_EQ(Resources::ListFolder("Quests/"), expected);
    EXPECT_EQ(Resources::ListFolder("Quests/Sub"), (std::vector<std::string>{"Quests/Sub/deep", "Quests/Sub/other"}));

    LogCapture log;
    EXPECT_TRUE(Resources::ListFolder("Nowhere").empty());
    EXPECT_EQ(log.Count(LogType::Warning, "Resource folder not found: Nowhere"), 1);
    EXPECT_TRUE(Resources::ListFolder("..").empty());
    EXPECT_EQ(log.Count(LogType::Error, "Resource name refused: .."), 1);
}

TEST_F(ResourcesTest, TextAndBytesAreExact) {
    // The length is required: the data starts with a zero byte, and without it the string would be
    // empty.
    const std::string binary("\x00\x01\xFF\r\n\x00", 6);
    WriteFile(data_ / "Bin/Blob.wav", binary);
    auto bytes = Resources::LoadBytes("Bin/Blob");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);

    // A byte-order mark is not part of the text, but it is part of the bytes.
    WriteFile(data_ / "Dialogs/Hello.txt", "\xEF\xBB\xBFHi\r\nthere");
    EXPECT_EQ(Resources::LoadText("Dialogs/Hello"), "Hi\r\nthere");
    // 3 bytes of mark, 2 for "Hi", 2 for CR LF and 5 for "there" make 12.
    EXPECT_EQ(Resources::LoadBytes("Dialogs/Hello")->size(), 12u);

    WriteFile(data_ / "Empty.txt", "");
    // An empty file is a successful load with empty text, not an empty optional.
    EXPECT_EQ(Resources::LoadText("Empty"), "");
}

TEST_F(ResourcesTest, LoadsPngImage) {
    // 3 x 2 RGB, rows from the top.
    const std::vector<uint8_t> rgb = {255, 0,  0,  0,  255, 0,  0,  0,  255,  //
                                      10,  20, 30, 40, 50,  60, 70, 80, 90};
    fs::create_directories(data_ / "Textures");
    // The last argument is the row stride, 3 pixels of 3 bytes. The writer returns 0 on failure,
    // for example if the folder did not exist yet.
    ASSERT_NE(stbi_write_png((data_ / "Textures/Small.png").c_str(), 3, 2, 3, rgb.data(), 3 * 3), 0);

    auto image = Resources::LoadImage("Textures/Small");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->channels, 3);
    // PNG is lossless, so the bytes can be compared exactly.
    EXPECT_EQ(image->pixels, rgb);

    // The second argument asks for a channel count, and the loader converts: 3 x 2 pixels of 4
    // bytes give 24.
    auto rgba = Resources::LoadImage("Textures/Small", 4);
    ASSERT_TRUE(rgba.has_value());
    EXPECT_EQ(rgba->channels, 4);
    ASSERT_EQ(rgba->pixels.size(), 24u);
    // Byte 12 is 3 pixels x 4 channels, the start of the second row. Its colour is unchanged and
    // the added alpha is 255.
    EXPECT_EQ((std::vector<uint8_t>(rgba->pixels.begin() + 12, rgba->pixels.begin() + 16)),
              (std::vector<uint8_t>{10, 20, 30, 255}));

    WriteFile(data_ / "Textures/Broken.png", "not a png at all");
    LogCapture log;
    EXPECT_FALSE(Resources::LoadImage("Textures/Broken").has_value());
    EXPECT_EQ(log.Count(LogType::Error, "Image Textures/Broken could not be decoded"), 1);
}

}  // namespace
