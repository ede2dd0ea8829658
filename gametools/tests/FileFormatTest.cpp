/*
 * Checks, byte for byte, the binary header that FileFormat writes and verifies, and the vector
 * helpers that store data behind it. Save and Load wrap the order the format needs: Open, then the
 * body, then Close. On writing, Close is what makes the new file replace the old; on reading, Open
 * leaves the position at the first body byte. Bad files show up as FileError, whose text MessageOf
 * brings back for comparison.
 */
#include "gametools/FileFormat.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Vector2.h"
#include "gametools/PodVector.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace GameTools;
using Kestrix::FileBinary;
using Kestrix::FileError;
using TestSupport::ByteWriter;
using TestSupport::TempDir;

namespace {

struct IntPair {
    int32_t a, b;
};

struct Sums {
    uint32_t sum = 0, odd = 0, even = 0;
};

// The three words over a finished file, counted independently of the writer.
Sums SumsOf(const std::string& file) {
    Sums s;
    // Starts behind the 25-byte header, which holds the sums and so cannot be part of them. Parity
    // is that of the offset in the file: the first body byte, at 25, counts as odd.
    for (size_t i = FileFormat::kChecksumHeaderSize; i < file.size(); ++i) {
        // char may be signed; without the cast 0xFF could be added as -1 and not as 255.
        const uint8_t byte = static_cast<uint8_t>(file[i]);
        s.sum += byte;
        (i & 1 ? s.odd : s.even) += byte;
    }
    return s;
}

void Save(const std::wstring& path, FileFormat& format, const std::string& body) {
    std::unique_ptr<FileBinary> file = FileFormat::Open(path, true, format);
    file->Write(static_cast<uint32_t>(body.size()), body.data(), 1);
    FileFormat::Close(format, file.get());
}

std::string Load(const std::wstring& path, FileFormat& format) {
    std::unique_ptr<FileBinary> file = FileFormat::Open(path, false, format);
    // Open leaves the position behind the header, so the rest of the file is the body; an empty
    // body gives a read of 0 bytes.
    std::string body(file->GetSize() - file->GetPosition(), '\0');
    file->Read(1, body.data(), static_cast<uint32_t>(body.size()));
    FileFormat::Close(format, file.get());
    return body;
}

std::wstring MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& e) {
        return e.GetMessage();
    }
    // A text no case expects, so an action that wrongly succeeds fails the comparison. Exceptions
    // other than FileError pass through and fail the test.
    return L"(no error)";
}

class FileFormatTest : public ::testing::Test {
protected:
    std::wstring PathOf(const std::string& name) const { return Kestrix::FromUtf8(dir.File(name)); }
    TempDir dir;
};

}  // namespace

TEST_F(FileFormatTest, EveryHeaderFormatWritesExactBytesAndReadsBack) {
    struct Case {
        const char* tag;
        int32_t version;
        bool checksum;
        std::string body;
        std::string golden;
    };
    const std::string body("\x07\x10\xFF", 3);
    // With a checksum the header has 4 + 5 + 4 + 12 = 25 bytes, without one 13, so the same 3-byte
    // body gives size words of 28 and 16. The first sum is the total, 7 + 16 + 255 = 278; odd and
    // even follow.
    const std::vector<Case> cases = {
        // Offsets 25 and 27 are odd: 0x07 + 0xFF; offset 26 is even: 0x10.
        {"RX2PF", 123, true, body, ByteWriter().U32(28).Raw("RX2PF").I32(123).U32(278).U32(262).U32(16).Raw(body).data},
        {"RX2PF", 123, true, "", ByteWriter().U32(25).Raw("RX2PF").I32(123).U32(0).U32(0).U32(0).data},
        {"RX2PF", 123, true, "\x07", ByteWriter().U32(26).Raw("RX2PF").I32(123).U32(7).U32(7).U32(0).U8(7).data},
        {"FLPMF", 101, false, body, ByteWriter().U32(16).Raw("FLPMF").I32(101).Raw(body).data},
        {"SCSTF", 114, false, "", ByteWriter().U32(13).Raw("SCSTF").I32(114).data},
        {"SVMSF", 100, false, body, ByteWriter().U32(16).Raw("SVMSF").I32(100).Raw(body).data},
        {"GFTPF", 103, false, body, ByteWriter().U32(16).Raw("GFTPF").I32(103).Raw(body).data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " body of " + std::to_string(c.body.size()));
        FileFormat format(c.tag, c.version, c.checksum);
        Save(PathOf("save.bin"), format, c.body);
        EXPECT_EQ(dir.Read("save.bin"), c.golden);
        // The same descriptor serves the next file: nothing carries over.
        EXPECT_EQ(Load(PathOf("save.bin"), format), c.body);
        Save(PathOf("again.bin"), format, c.body);
        EXPECT_EQ(dir.Read("again.bin"), c.golden);
    }
}

TEST_F(FileFormatTest, DamagedFilesAreRefusedWithTheirTexts) {
    const std::wstring path = PathOf("save.bin");
    const std::string good = ByteWriter().U32(28).Raw("RX2PF").I32(123).U32(278).U32(262).U32(16).U8(7).U8(0x10).U8(0xFF).data;
    const std::wstring format = L"Incorrect '" + path + L"' file format";
    const std::wstring checksum = L"Incorrect file '" + path + L"' format (wrong checksum)!";
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring message;
    };
    // Several rows start as good bytes and are damaged below by index, so the order of the rows
    // matters. The 20-byte file breaks off inside the odd sum at 17 to 20; that read error comes
    // up before the wrong size is reported.
    std::vector<Case> cases = {
        {"wrong tag", good, format},
        {"size word one larger", good, format},
        {"one byte more than the size word", good + "x", format},
        {"version one lower", good, L"Incorrect '" + path + L"' format version (122), current is 123"},
        {"short header", good.substr(0, 20), L"Failed to read 4 bytes from '" + Kestrix::ShownPath(path) + L"' file"},
        {"adjacent body bytes swapped", good, checksum},
        {"stored odd and even sums swapped", good, checksum},
    };
    cases[0].bytes[8] = 'X';
    cases[1].bytes[0] = 29;
    cases[3].bytes[9] = 122;
    // Swapping 0x10 and 0xFF keeps the total at 278 but turns the odd sum from 262 into 7 + 16 =
    // 23. The total alone would miss this damage.
    std::swap(cases[5].bytes[26], cases[5].bytes[27]);
    // Swaps only the low bytes of the two words: odd 262 becomes 272 and even 16 becomes 6. The
    // body and the stored total are untouched, so the parity words must be compared too.
    std::swap(cases[6].bytes[17], cases[6].bytes[21]);
    for (size_t body = 25; body < good.size(); ++body) {
        std::string flipped = good;
        flipped[body] = static_cast<char>(flipped[body] ^ 0x01);
        cases.push_back({"flipped body byte", flipped, checksum});
    }
    FileFormat descriptor("RX2PF", 123, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("save.bin", c.bytes);
        EXPECT_EQ(MessageOf([&] { Load(path, descriptor); }), c.message);
    }
    // The descriptor that went through all the failures still opens a good file: a refusal leaves
    // no trace in it.
    dir.Write("save.bin", good);
    EXPECT_EQ(Load(path, descriptor), "\x07\x10\xFF");
}

TEST_F(FileFormatTest, ChecksumCoversLargeBodiesWrittenInPiecesAndFilesBeyondTheInMemoryLimit) {
    // Small pieces through the write buffer, then a write large enough to
    // skip it, then small pieces again: every byte must reach the sums.
    std::string body;
    // Pieces 0 to 39 have 1 to 40 bytes, 820 in all, then piece 40 has 300000. The writing loop
    // below cuts the body at the same places.
    for (uint32_t i = 0; body.size() < FileFormat::kInMemoryLimit + 100000; ++i) {
        const size_t piece = i == 40 ? 300000 : 1 + i % 97;
        for (size_t k = 0; k < piece; ++k) body.push_back(static_cast<char>((i * 31 + k * 7) & 0xFF));
    }
    FileFormat format("RX2PF", 123, true);
    {
        std::unique_ptr<FileBinary> file = FileFormat::Open(PathOf("big.bin"), true, format);
        size_t done = 0;
        for (uint32_t i = 0; done < body.size(); ++i) {
            const size_t piece = std::min(body.size() - done, i == 40 ? size_t(300000) : size_t(1 + i % 97));
            file->Write(static_cast<uint32_t>(piece), body.data() + done, 1);
            done += piece;
        }
        FileFormat::Close(format, file.get());
    }
    std::string bytes = dir.Read("big.bin");
    ASSERT_EQ(bytes.size(), body.size() + 25);
    const Sums expected = SumsOf(bytes);
    const std::string stored = ByteWriter().U32(static_cast<uint32_t>(bytes.size())).Raw("RX2PF").I32(123)
                                   .U32(expected.sum).U32(expected.odd).U32(expected.even).data;
    EXPECT_EQ(bytes.substr(0, 25), stored);

    // Larger than the in-memory limit: streamed, yet checked all the same,
    // and the body reads on from right after the header.
    EXPECT_EQ(Load(PathOf("big.bin"), format), body);
    // The changed byte sits near the end, beyond the in-memory limit, so the check of a streamed
    // file has to reach its tail.
    bytes[bytes.size() - 5] = static_cast<char>(bytes[bytes.size() - 5] + 1);
    dir.Write("big.bin", bytes);
    EXPECT_EQ(MessageOf([&] { Load(PathOf("big.bin"), format); }),
              L"Incorrect file '" + PathOf("big.bin") + L"' format (wrong checksum)!");
}

TEST_F(FileFormatTest, ASaveReplacesTheOldFileOnlyWhenItIsWhole) {
    const std::wstring path = PathOf("profiles/one/save.bin");
    FileFormat format("RX2PF", 123, true);
    Save(path, format, "first");
    const std::string first = dir.Read("profiles/one/save.bin");

    // Abandoned before Close (a writer that raised half-way): nothing changes.
    {
        std::unique_ptr<FileBinary> file = FileFormat::Open(path, true, format);
        // The block ends without Close, so destroying the file throws the new bytes away.
        file->Write(6, "second", 1);
    }
    EXPECT_EQ(dir.Read("profiles/one/save.bin"), first);

    // A full disk: Close raises and the old file stays whole.
    Kestrix::AtomicFileHooks hooks;
    // The save needs 25 + 6 = 31 bytes, more than the 10 allowed. Write still returns normally;
    // the failure reaches the caller at Close, so a writer has to call Close to learn of it.
    hooks.diskSpace = 10;
    {
        TestSupport::ScopedGlobal<Kestrix::AtomicFileHooks> published(&hooks);
        std::unique_ptr<FileBinary> file = FileFormat::Open(path, true, format);
        file->Write(6, "second", 1);
        EXPECT_THROW(FileFormat::Close(format, file.get()), FileError);
    }
    EXPECT_EQ(dir.Read("profiles/one/save.bin"), first);
    EXPECT_EQ(Load(path, format), "first");

    // Close on a file opened for reading, and on no file, does nothing.
    std::unique_ptr<FileBinary> file = FileFormat::Open(path, false, format);
    FileFormat::Close(format, file.get());
    FileFormat::Close(format, nullptr);
    file.reset();
    EXPECT_EQ(dir.Read("profiles/one/save.bin"), first);
}

TEST_F(FileFormatTest, OpenReadAcceptsAnyVersionAndReportsIt) {
    dir.Write("pack.gftpf", ByteWriter().U32(14).Raw("GFTPF").I32(102).U8(9).data);
    FileFormat format("GFTPF", 101, false);
    int32_t version = 0;
    // The version in the file, 102, is handed out though the descriptor says 101. Position 13 is
    // right behind the short header of 4 + 5 + 4 bytes.
    std::unique_ptr<FileBinary> file = FileFormat::OpenRead(dir.File("pack.gftpf"), format, &version);
    EXPECT_EQ(version, 102);
    EXPECT_EQ(file->GetPosition(), 13u);
    EXPECT_NO_THROW(FileFormat::OpenRead(dir.File("pack.gftpf"), format, nullptr));
    // The exact-version open refuses the same file.
    EXPECT_THROW(FileFormat::Open(PathOf("pack.gftpf"), false, format), FileError);
    EXPECT_THROW(FileFormat::OpenRead(dir.File("missing.gftpf"), format, nullptr), FileError);
}

TEST_F(FileFormatTest, PodVectorsRoundTripAndRefuseCountsBeyondTheFile) {
    FileFormat format("SVMSF", 100, false);
    const std::vector<Kestrix::Vector2> points = {{1.5f, -2.0f}, {3.0f, 4.25f}};
    {
        std::unique_ptr<FileBinary> file = FileFormat::Open(PathOf("v.bin"), true, format);
        WritePodVector(points, *file);
        WritePodVector(std::vector<Kestrix::Vector2>(), *file);
        FileFormat::Close(format, file.get());
    }
    EXPECT_EQ(dir.Read("v.bin").substr(13), ByteWriter().U32(2).F32(1.5f).F32(-2.0f).F32(3.0f).F32(4.25f).U32(0).data);
    {
        std::unique_ptr<FileBinary> file = FileFormat::Open(PathOf("v.bin"), false, format);
        std::vector<Kestrix::Vector2> read;
        ReadPodVector(read, *file);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].y, 4.25f);
        // A zero count reads only its four bytes and keeps what was there.
        ReadPodVector(read, *file);
        EXPECT_EQ(read.size(), 2u);
        EXPECT_EQ(file->GetPosition(), file->GetSize());
    }
    // The 16 bytes after the count hold two 8-byte pairs. A count of 3 is one too many; 0x20000000
    // x 8 is 2^32, which wraps to 0 in 32 bits, so a check on a 32-bit product could pass.
    // 0xFFFFFFFF x 8 wraps to 0xFFFFFFF8.
    for (uint32_t count : {3u, 0x20000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        const std::string bytes = ByteWriter().U32(count).I32(1).I32(2).I32(3).I32(4).data;
        FileBinary file("vector", 1024, static_cast<uint32_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
        std::vector<IntPair> read;
        EXPECT_THROW(ReadPodVector(read, file), FileError);
        EXPECT_TRUE(read.empty());
    }
}
