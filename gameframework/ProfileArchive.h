#pragma once
// The two directions of a profile record over an open file: a record lists
// its fields once, in a Sync(archive, fields) that saving runs with the
// writer and loading with the reader. Reading raises FileError on a short
// file (each length is checked before its text is read).

#include <cstdint>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace GameFramework {

class ProfileWriter {
public:
    explicit ProfileWriter(Kestrix::FileBinary& file) : file_(file) {}
    void I32(int32_t& value);
    void Bool(bool& value);
    void Bytes(uint8_t* bytes, uint32_t count);
    void WString(std::wstring& text);

private:
    Kestrix::FileBinary& file_;
};

class ProfileReader {
public:
    explicit ProfileReader(Kestrix::FileBinary& file) : file_(file) {}
    void I32(int32_t& value);
    // Any non-zero byte is set.
    void Bool(bool& value);
    void Bytes(uint8_t* bytes, uint32_t count);
    void WString(std::wstring& text);

private:
    void Need(uint32_t bytes, const wchar_t* what);

    Kestrix::FileBinary& file_;
};

}  // namespace GameFramework
