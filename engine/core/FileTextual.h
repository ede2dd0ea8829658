#pragma once
// Lines of text over a FileBinary, in ANSI (code page 1252), UTF-8 or UTF-16
// of either byte order. Reading recognises the byte-order mark; creating a
// file writes one. Lines end at CR, LF or CR LF.

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {

class FileBinary;

enum TextEncoding : int32_t {
    EncodingAnsi = 0,               // no mark
    EncodingUtf16BigEndian = 1,     // FE FF
    EncodingUtf16LittleEndian = 2,  // FF FE
    EncodingUtf8 = 3,               // EF BB BF
};

enum TextMode : int32_t {
    TextRead = 0,
    TextWrite = 1,
};

class FileTextual {
public:
    static constexpr uint32_t kBufferSize = 1024;

    // Takes the file. Writing puts the mark of `encoding` first; reading
    // replaces `encoding` by what the file's mark says.
    FileTextual(std::unique_ptr<FileBinary> file, int32_t mode, TextEncoding encoding);
    // Writes what waits in the buffer, then closes the file; a failure is
    // logged, never thrown.
    virtual ~FileTextual();
    FileTextual(const FileTextual&) = delete;
    FileTextual& operator=(const FileTextual&) = delete;

    // Append the next line to `line`; false at the end of the file.
    bool ReadLine(std::string& line);
    bool ReadWideLine(std::wstring& line);
    // Replace `text` by the rest of the file, lines joined by "\r\n".
    void ReadAll(std::string& text);
    void ReadAllWide(std::wstring& text);

    void WriteString(const std::string& text);
    void WriteWideString(const std::wstring& text);
    // The bytes as they are, whatever the encoding.
    void WriteRaw(const char* text);
    void WriteNewLine();

    TextEncoding GetEncoding() const { return encoding_; }
    FileBinary* GetFile() const { return file_.get(); }

private:
    void Begin();
    uint8_t ReadByte();
    char32_t ReadUnit();
    char32_t ReadChar();
    bool MoreBytesFollow() const;
    bool ReadRawLine(std::string& line);
    bool ReadDecodedLine(std::wstring& line);
    template <class String, class NextChar>
    bool ReadLineWith(String& line, NextChar next);
    void PutByte(uint8_t b);
    void PutUnit(uint32_t unit);
    void PutChar(char32_t c);
    void FlushBuffer();
    void WideToNarrow(const std::wstring& text, std::string& out) const;
    bool IsUnicode() const { return encoding_ != EncodingAnsi; }

    int32_t mode_ = TextRead;
    TextEncoding encoding_ = EncodingAnsi;
    std::unique_ptr<FileBinary> file_;
    bool endOfFile_ = false;
    uint8_t buffer_[kBufferSize] = {};
    uint32_t cursor_ = 0;
    uint32_t bufferPosition_ = 0;
    uint32_t bufferFill_ = 0;
    char replacementChar_ = '?';
    bool firstLine_ = true;
    char32_t pendingChar_ = 0;
    bool hasPendingChar_ = false;
    // A UTF-16 unit read ahead while looking for the second half of a pair.
    char32_t pendingUnit_ = 0;
    bool hasPendingUnit_ = false;
};

}  // namespace Kestrix
