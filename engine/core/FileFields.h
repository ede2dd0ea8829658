#pragma once
// Typed fields of the engine's binary files over FileBinary: little-endian
// integers and floats, one-byte bools, vectors, the counted string forms, and
// the check that keeps a damaged file from asking for more than it holds.
// Every reader raises FileError on a short read.
//
// A saved record lists its fields once, in a Sync(FieldArchive&) that saving
// runs with a writing archive and loading with a reading one:
//
//     void Sync(FieldArchive& archive) { archive.Field(speed); archive.List(points, 8, L"point", ...); }

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kestrix {

class FileBinary;
struct Vector2;

void WriteU8(FileBinary& file, uint8_t value);
void WriteU32(FileBinary& file, uint32_t value);
void WriteI32(FileBinary& file, int32_t value);
void WriteF32(FileBinary& file, float value);
void WriteF64(FileBinary& file, double value);
// One byte, 1 or 0.
void WriteBool(FileBinary& file, bool value);
uint8_t ReadU8(FileBinary& file);
uint32_t ReadU32(FileBinary& file);
int32_t ReadI32(FileBinary& file);
float ReadF32(FileBinary& file);
double ReadF64(FileBinary& file);
// Any non-zero byte is true.
bool ReadBool(FileBinary& file);
// x, then y.
void WriteVector2(FileBinary& file, const Vector2& value);
void ReadVector2(FileBinary& file, Vector2& value);

// u32 length L, then L + 1 bytes ending in a zero.
void WriteCountedString(FileBinary& file, const std::string& text);
// The text ends at its first zero byte.
void ReadCountedString(FileBinary& file, std::string& text);
// u32 character count N, then N + 1 UTF-16 units ending in a zero.
void WriteWideString(FileBinary& file, const std::wstring& text);
void ReadWideString(FileBinary& file, std::wstring& text);

// The bytes between the read position and the end of the file.
uint64_t BytesLeft(const FileBinary& file);
// Whether `count` records of at least `recordSize` bytes each fit in the bytes
// left (for a reader that words its own refusal).
bool CountFits(const FileBinary& file, uint64_t count, uint64_t recordSize);
// Raises FileError naming the file, `what` and the count ("Too many <what> in
// '<file>': the <what> count N exceeds the M bytes left") when they do not fit.
void CheckCount(const FileBinary& file, uint64_t count, uint64_t recordSize, const wchar_t* what);
// A u32 count, checked as above.
uint32_t ReadCount(FileBinary& file, uint64_t recordSize, const wchar_t* what);

// One saved record's field list run in either direction.
class FieldArchive {
public:
    enum Direction { Saving, Loading };

    FieldArchive(FileBinary& file, Direction direction) : file_(file), loading_(direction == Loading) {}

    bool IsLoading() const { return loading_; }
    FileBinary& GetFile() const { return file_; }

    void Field(uint8_t& value);
    void Field(uint32_t& value);
    void Field(int32_t& value);
    void Field(float& value);
    void Field(double& value);
    void Field(bool& value);
    void Field(Vector2& value);
    // FileBinary's own string: a length byte, the characters, a zero.
    void ShortString(std::string& text);
    // The wide form: a length byte, UTF-16 units, a zero unit.
    void ShortWideString(std::wstring& text);
    void CountedString(std::string& text);
    void WideString(std::wstring& text);
    // `count` bytes as they are.
    void Bytes(uint8_t* bytes, uint32_t count);
    // A u32 count, then the texts in FileBinary's own form; loading replaces
    // the list.
    void ShortStringList(std::vector<std::string>& texts, const wchar_t* what);
    // As a list, in ascending byte order.
    void ShortStringSet(std::set<std::string>& texts, const wchar_t* what);
    // A u32 count of `size` items; loading checks it against the bytes left
    // (each item at least `recordSize` bytes) and answers the count read.
    uint32_t Count(size_t size, uint64_t recordSize, const wchar_t* what);

    // A u32 count, then each item's fields; loading replaces the list.
    template <typename T, typename Each>
    void List(std::vector<T>& items, uint64_t recordSize, const wchar_t* what, Each each) {
        const uint32_t count = Count(items.size(), recordSize, what);
        if (loading_) {
            items.clear();
            items.resize(count);
        }
        for (T& item : items) each(item);
    }
    template <typename T>
    void List(std::vector<T>& items, uint64_t recordSize, const wchar_t* what) {
        List(items, recordSize, what, [this](T& item) { Field(item); });
    }

private:
    FileBinary& file_;
    bool loading_;
};

// Runs a record's Sync with a writing archive; the writer leaves it as it is.
template <typename Record>
void SaveFields(const Record& record, FileBinary& file) {
    FieldArchive archive(file, FieldArchive::Saving);
    const_cast<Record&>(record).Sync(archive);
}

template <typename Record>
void LoadFields(Record& record, FileBinary& file) {
    FieldArchive archive(file, FieldArchive::Loading);
    record.Sync(archive);
}

}  // namespace Kestrix
