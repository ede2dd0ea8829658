/*
 * Builds font files as bytes in memory and keeps a record of logged errors. FontFile picks the
 * layout by version: 300 and 301 have longer glyph records and tables after them, 202 adds a flag
 * to each glyph. TestLog publishes its own message manager while it lives, so a test makes one
 * before it runs a reader on the bytes.
 */
#pragma once
// Glyph files "font.fnt" written by the tests, and a log to read back what
// the readers complained about.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GuiTests {

struct GlyphSpec {
    uint16_t code;
    float u, v, w, h, aspect;
    int32_t advance = 0;
    float leftOffset = 0.0f;
    uint8_t drawable = 1;
};

// A whole glyph file; its length field is the file's size.
inline std::string FontFile(uint32_t version, const std::vector<GlyphSpec>& glyphs,
                            const std::vector<std::pair<std::string, int32_t>>& strings300 = {},
                            const std::vector<std::pair<std::pair<uint32_t, uint32_t>, int32_t>>& pairs301 = {}) {
    TestSupport::ByteWriter w;
    w.U32(0).Raw("KXFNT").U32(version).U32(static_cast<uint32_t>(glyphs.size()));
    for (const GlyphSpec& g : glyphs) {
        // These fields take 22 bytes in every version; 300 and 301 add 16 more, 202 adds one.
        w.U16(g.code).F32(g.u).F32(g.v).F32(g.w).F32(g.h).F32(g.aspect);
        if (version == 300 || version == 301)
            w.F32(g.leftOffset).F32(0).F32(0).I32(g.advance);
        else if (version == 202)
            w.U8(g.drawable);
    }
    if (version == 300) {
        w.U32(static_cast<uint32_t>(strings300.size()));
        for (const auto& s : strings300) w.Short(s.first);
        w.U32(static_cast<uint32_t>(strings300.size()));
        for (const auto& s : strings300) w.I32(s.second);
    } else if (version == 301) {
        // Counts single numbers, two to a pair, while the count after it is of pairs: three pairs
        // give 6, then 3.
        w.U32(static_cast<uint32_t>(pairs301.size() * 2));
        for (const auto& p : pairs301) w.U32(p.first.first).U32(p.first.second);
        w.U32(static_cast<uint32_t>(pairs301.size()));
        for (const auto& p : pairs301) w.I32(p.second);
    }
    if (version == 300 || version == 301)
        for (int i = 0; i < 8; ++i) w.U32(0);
    // The length can be filled in only now; it includes its own four bytes.
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

// A log in a temporary folder, published for the scope.
class TestLog {
public:
    TestLog()
        : log(std::make_unique<Kestrix::MessageManager>(L"test", L"log", false, false, Kestrix::ToWide(dir.Path()))),
          scope(log.get()) {}

    // The errors logged since the last call.
    std::vector<std::wstring> TakeErrors() {
        std::vector<std::wstring> errors;
        for (const auto& message : log->GetHistory())
            if (message->kind == Kestrix::MessageError) errors.push_back(message->text);
        // Drops messages of every kind, not just the errors copied above.
        log->ClearHistory();
        return errors;
    }

    // Order matters: the log needs the folder's path, and at the end the scope goes first, then
    // the log, then the folder.
    TestSupport::TempDir dir;
    std::unique_ptr<Kestrix::MessageManager> log;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> scope;
};

}  // namespace GuiTests
