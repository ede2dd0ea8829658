/*
 * Turns the bytes of a FileBinary into lines of text, and text back into bytes, in a byte
 * encoding, UTF-8 or UTF-16 of either byte order. Begin, run by the constructor, writes the byte
 * order mark or reads it to settle the encoding, so it comes before any text. Reading climbs from
 * ReadByte through ReadChar to ReadLineWith, the line splitter behind the narrow and wide readers;
 * writing goes down from the string writers to PutByte. Both directions share buffer_, so an
 * object serves one direction, and written bytes reach the file only through FlushBuffer.
 */
#include "engine/core/FileTextual.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace Kestrix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

FileTextual::FileTextual(std::unique_ptr<FileBinary> file, int32_t mode, TextEncoding encoding)
    : mode_(mode), encoding_(encoding), file_(std::move(file)) {
    Begin();
}

FileTextual::~FileTextual() {
    // The last partly filled buffer is written here, while file_ still exists. An Error leaving a
    // destructor would end the program, so it is logged and the caller does not learn of it.
    if (mode_ == TextWrite) {
        try {
            FlushBuffer();
        } catch (const Error& e) {
            LogError(e.GetMessage());
        }
    }
}

void FileTextual::Begin() {
    cursor_ = 0;
    bufferPosition_ = 0;
    bufferFill_ = 0;
    endOfFile_ = false;
    replacementChar_ = '?';
    firstLine_ = true;
    hasPendingChar_ = false;
    hasPendingUnit_ = false;
    if (mode_ == TextWrite) {
        if (encoding_ == EncodingUtf16BigEndian || encoding_ == EncodingUtf16LittleEndian) {
            PutUnit(0xFEFF);
        } else if (encoding_ == EncodingUtf8) {
            PutByte(0xEF);
            PutByte(0xBB);
            PutByte(0xBF);
        }
        return;
    }
    // When reading, the mark in the file decides and the encoding given to the constructor is
    // replaced, by EncodingAnsi if there is no mark.
    const uint8_t b0 = ReadByte();
    const uint8_t b1 = ReadByte();
    if (b0 == 0xFF && b1 == 0xFE) {
        encoding_ = EncodingUtf16LittleEndian;
    } else if (b0 == 0xFE && b1 == 0xFF) {
        encoding_ = EncodingUtf16BigEndian;
    } else if (b0 == 0xEF && b1 == 0xBB && ReadByte() == 0xBF) {
        encoding_ = EncodingUtf8;
    } else {
        // No mark: the probed bytes are text and are read again.
        encoding_ = EncodingAnsi;
        file_->Seek(0, FromStart);
        cursor_ = 0;
        bufferFill_ = 0;
        // Probing a one-byte file has already set the end flag, so it is worked out anew; only an
        // empty file starts at its end and yields no line at all.
        endOfFile_ = file_->GetSize() == 0;
    }
}

// Returns 0 past the end, which looks like a zero byte in the file; endOfFile_ tells them apart.
// The flag is set by the first read that finds nothing, not by reading the last byte.
uint8_t FileTextual::ReadByte() {
    if (cursor_ >= bufferFill_) {
        uint32_t got = 0;
        file_->Read(1, buffer_, kBufferSize, &got);
        cursor_ = 0;
        bufferFill_ = got;
        if (got == 0) {
            endOfFile_ = true;
            return 0;
        }
    }
    return buffer_[cursor_++];
}

// Looks ahead without reading, so endOfFile_ stays as it is.
bool FileTextual::MoreBytesFollow() const {
    return cursor_ < bufferFill_ || file_->GetPosition() < file_->GetSize();
}

char32_t FileTextual::ReadUnit() {
    const uint8_t b0 = ReadByte();
    const uint8_t b1 = ReadByte();
    return encoding_ == EncodingUtf16BigEndian ? char32_t(b0 << 8 | b1) : char32_t(b1 << 8 | b0);
}

char32_t FileTextual::ReadChar() {
    if (encoding_ == EncodingUtf8) {
        const uint8_t lead = ReadByte();
        // The leading one bits give the length of the sequence: 0xE2 has three, so E2 82 AC
        // becomes 0x2000 + 0x80 + 0x2C = 0x20AC.
        int ones = 0;
        while (ones < 8 && (lead & (0x80 >> ones))) ++ones;
        if (ones == 0) return lead;
        if (ones == 2) return char32_t((lead & 0x1F) << 6 | (ReadByte() & 0x3F));
        if (ones == 3) {
            const uint8_t c1 = ReadByte();
            const uint8_t c2 = ReadByte();
            return char32_t((lead & 0x0F) << 12 | (c1 & 0x3F) << 6 | (c2 & 0x3F));
        }
        // Characters outside the basic plane arrive as one four-byte sequence.
        if (ones == 4 && lead <= 0xF4) {
            const uint8_t c1 = ReadByte();
            const uint8_t c2 = ReadByte();
            const uint8_t c3 = ReadByte();
            char32_t c = char32_t((lead & 0x07) << 18 | (c1 & 0x3F) << 12 | (c2 & 0x3F) << 6 | (c3 & 0x3F));
            // An over-long form (of a NUL, say) would put a character into the
            // line that its writer never meant.
            return c >= 0x10000 && c <= 0x10FFFF ? c : kReplacement;
        }
        // Only the lead byte has been consumed here, so each stray continuation byte after it
        // gives a replacement character of its own.
        return kReplacement;
    }
    char32_t unit = 0;
    if (hasPendingUnit_) {
        unit = pendingUnit_;
        hasPendingUnit_ = false;
    } else {
        unit = ReadUnit();
    }
    // Reading on at the very end would set endOfFile_, and ReadLineWith would then drop this unit
    // although it was read whole. A pair such as D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    if (IsHighSurrogate(unit) && !endOfFile_ && MoreBytesFollow()) {
        const char32_t next = ReadUnit();
        if (IsLowSurrogate(next)) return 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        if (!endOfFile_) {
            // The unit after an unpaired high half is a character in its own right, so it is kept
            // for the next call.
            pendingUnit_ = next;
            hasPendingUnit_ = true;
        }
    }
    return unit;
}

// One line rule for both byte and decoded text: a line ends at "\r", "\n" or
// their pair, and the terminator is taken when the next line is read.
template <class String, class NextChar>
bool FileTextual::ReadLineWith(String& line, NextChar next) {
    if (endOfFile_) return false;
    char32_t ch = 0;
    if (hasPendingChar_) {
        ch = pendingChar_;
        hasPendingChar_ = false;
    } else {
        ch = next();
    }
    // The first line has no terminator before it. Without this flag, a file starting with an empty
    // line would lose that line.
    if (firstLine_) {
        firstLine_ = false;
    } else {
        if (ch == '\r') ch = next();
        if (ch == '\n') ch = next();
    }
    // The end is checked before each append, so the 0 returned past the end, or a character cut
    // short by it, never enters the line.
    while (ch != '\r' && ch != '\n' && !endOfFile_) {
        line += static_cast<typename String::value_type>(ch);
        ch = next();
    }
    // The terminator stays pending, so "a\n" gives "a" and then an empty line, while "a" gives one
    // line.
    pendingChar_ = ch;
    hasPendingChar_ = true;
    return true;
}

bool FileTextual::ReadRawLine(std::string& line) {
    return ReadLineWith(line, [this] { return static_cast<char32_t>(ReadByte()); });
}

bool FileTextual::ReadDecodedLine(std::wstring& line) {
    return ReadLineWith(line, [this] { return ReadChar(); });
}

// Appends to the line without clearing it, as ReadWideLine does; a caller that reuses a string
// clears it between calls.
bool FileTextual::ReadLine(std::string& line) {
    if (!IsUnicode()) return ReadRawLine(line);
    std::wstring wide;
    if (!ReadDecodedLine(wide)) return false;
    WideToNarrow(wide, line);
    return true;
}

bool FileTextual::ReadWideLine(std::wstring& line) {
    if (IsUnicode()) return ReadDecodedLine(line);
    std::string narrow;
    if (!ReadRawLine(narrow)) return false;
    line += ToWide(narrow);
    return true;
}

// Line ends of any kind become "\r\n", and a closing one is kept: "a\nb\n" gives "a\r\nb\r\n". The
// flag, not an empty text, marks the first line, so leading empty lines survive.
void FileTextual::ReadAll(std::string& text) {
    text.clear();
    std::string line;
    for (bool first = true; ReadLine(line); first = false) {
        if (!first) text += "\r\n";
        text += line;
        line.clear();
    }
}

void FileTextual::ReadAllWide(std::wstring& text) {
    text.clear();
    std::wstring line;
    for (bool first = true; ReadWideLine(line); first = false) {
        if (!first) text += L"\r\n";
        text += line;
        line.clear();
    }
}

void FileTextual::PutByte(uint8_t b) {
    if (bufferPosition_ == kBufferSize) FlushBuffer();
    buffer_[bufferPosition_++] = b;
}

void FileTextual::FlushBuffer() {
    if (bufferPosition_ == 0) return;
    const uint32_t length = bufferPosition_;
    // Reset before the write, so that if it raises, the destructor does not send the same bytes
    // again.
    bufferPosition_ = 0;
    file_->Write(length, buffer_, 1);
}

void FileTextual::PutUnit(uint32_t unit) {
    if (encoding_ == EncodingUtf16BigEndian) {
        PutByte(static_cast<uint8_t>(unit >> 8));
        PutByte(static_cast<uint8_t>(unit));
    } else if (encoding_ == EncodingUtf16LittleEndian) {
        PutByte(static_cast<uint8_t>(unit));
        PutByte(static_cast<uint8_t>(unit >> 8));
    } else {
        // PutChar comes back to PutUnit only for the UTF-16 encodings, so the two cannot call each
        // other endlessly.
        PutChar(unit);
    }
}

void FileTextual::PutChar(char32_t c) {
    if (encoding_ == EncodingUtf16BigEndian || encoding_ == EncodingUtf16LittleEndian) {
        // UTF-16 needs two units here: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D
        // and lower ten bits DE00.
        if (c > 0xFFFF && c <= 0x10FFFF) {
            PutUnit(0xD800 + ((c - 0x10000) >> 10));
            PutUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            PutUnit(c & 0xFFFF);
        }
        return;
    }
    if (c < 0x80) {
        PutByte(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
        PutByte(static_cast<uint8_t>(0xC0 | c >> 6));
        PutByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        PutByte(static_cast<uint8_t>(0xE0 | c >> 12));
        PutByte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        PutByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        PutByte(static_cast<uint8_t>(0xF0 | c >> 18));
        PutByte(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
        PutByte(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        PutByte(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
        PutChar(kReplacement);
    }
}

void FileTextual::WriteWideString(const std::wstring& text) {
    if (!IsUnicode()) {
        std::string narrow;
        WideToNarrow(text, narrow);
        for (char c : narrow) PutByte(static_cast<uint8_t>(c));
        return;
    }
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // A pair already split into halves is joined, so it is written as
        // one character in UTF-8 too.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        PutChar(c);
    }
}

void FileTextual::WriteString(const std::string& text) {
    if (IsUnicode()) {
        WriteWideString(ToWide(text));
        return;
    }
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) PutByte(static_cast<uint8_t>(text[i]));
}

// Bytes go out unconverted whatever the encoding, so the text must already suit the file; it must
// not be null and ends at its first zero.
void FileTextual::WriteRaw(const char* text) {
    for (; *text; ++text) PutByte(static_cast<uint8_t>(*text));
}

void FileTextual::WriteNewLine() {
    if (IsUnicode()) {
        PutChar('\r');
        PutChar('\n');
    } else {
        PutByte('\r');
        PutByte('\n');
    }
}

// Converts one character at a time, so that one for which ToNarrow gives nothing costs a single
// replacementChar_ and its neighbours are kept. Stops at the first zero and appends to out.
void FileTextual::WideToNarrow(const std::wstring& text, std::string& out) const {
    for (wchar_t c : text) {
        if (c == 0) break;
        std::string bytes = ToNarrow(std::wstring(1, c));
        if (bytes.empty()) out += replacementChar_;
        else out += bytes;
    }
}

}  // namespace Kestrix
