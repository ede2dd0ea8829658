// Messages name files the way the system shows paths ("/" between names),
// whichever readers raise them and whatever separators the data used.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/graphics/images/FilePVR.h"
#include "engine/graphics/images/Image.h"
#include "engine/sound/SoundFileReaderWAV.h"
#include "gametools/FileFormat.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each row pairs the bytes written to disk with a callback that opens them. The callback may
// ignore the name it is given, as the texture table row does because that reader takes no path.
struct Case {
    const char* reader;
    std::string file;  // "/" between names; the reader is given it with "\"
    std::string bytes;
    std::function<void(const std::string& name)> read;
};

// Takes the string by value and edits that copy, so the row keeps its "/" form for writing the
// file and for the expected text.
std::string DataName(std::string file) {
    for (char& c : file) {
        if (c == '/') c = '\\';
    }
    return file;
}

}  // namespace

TEST(MessagePathsTest, DamagedFilesAreNamedWithSlashes) {
    TestSupport::HeadlessOptions options;
    options.graphics = TestSupport::GraphicsKind::Recording;
    TestSupport::HeadlessEngine engine(options);
    // Follows a valid-looking signature in some rows, so those readers get past the first bytes
    // before they meet nonsense. The PVR row goes the other way and is just three bytes long.
    const std::string garbage(64, 'x');
    const Case cases[] = {
        {"BMP picture", "data/pics/bad.bmp", "BM" + garbage,
         [](const std::string& name) { Kestrix::Image().Load(name, true); }},
        {"PNG picture", "data/pics/bad.png", "\x89PNG" + garbage,
         [](const std::string& name) { Kestrix::Image().Load(name, true); }},
        {"picture type", "data/pics/bad.gif", garbage,
         [](const std::string& name) { Kestrix::Image().Load(name, true); }},
        {"PVR texture", "data/pics/bad.pvr", "PVR",
         [](const std::string& name) { Kestrix::FilePVR pvr(name); }},
        {"texture table", "data/textures.tsf", garbage, [](const std::string&) { Kestrix::TextureInfoBox box; }},
        {"model", "data/models/bad.mdl", garbage,
         [](const std::string& name) { Kestrix::Model model(name, 0, false); }},
        {"WAV sound", "data/sounds/bad.wav", "RIFF" + garbage,
         [](const std::string& name) { Kestrix::SoundFileReaderWAV reader(name); }},
        {"game file", "data/saves/bad.sav", garbage,
         [](const std::string& name) {
             GameTools::FileFormat format("GFSAV", 100, true);
             GameTools::FileFormat::OpenRead(name, format, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        engine.Write(c.file, c.bytes);
        // Without this, messages from earlier rows would be searched again, and one backslash
        // there would fail every later row.
        engine.Log().ClearHistory();
        std::wstring said;
        try {
            // The file was written as data/pics/bad.bmp but is opened as data\pics\bad.bmp, so a
            // message that echoes its argument unchanged fails below.
            c.read(DataName(c.file));
        } catch (const Kestrix::Error& error) {
            // A reader may report by throwing or by logging, so both texts are gathered into one
            // string and either way satisfies the checks.
            said = error.GetMessage() + L"\n";
        }
        for (const auto& message : engine.Log().GetHistory())
            if (message->kind == Kestrix::MessageError) said += message->text;
        // The quotes are part of the search, so the whole relative name must stand between them; a
        // bare file name or a longer path does not match.
        EXPECT_NE(said.find(L"'" + Kestrix::FromUtf8(c.file) + L"'"), std::wstring::npos) << said;
        // Covers the whole text, so a message that gives the name in both forms still fails.
        EXPECT_EQ(said.find(L'\\'), std::wstring::npos) << said;
    }
}
