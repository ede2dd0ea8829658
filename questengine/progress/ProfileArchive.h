#pragma once
// The two directions of a profile record over an open file: a record lists
// its fields once, in a Sync(archive, fields) that saving runs with the
// writer and loading with the reader. Reading raises FileError on a short
// file (each length is checked before its text is read, each count against
// the bytes left before its list is made).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace GameFramework {

// A list of records, each synced by `each`: its count, then the records.
// Reading sizes the list once the count is known to fit.
template <class Archive, class Record, class Each>
void SyncList(Archive& archive, std::vector<Record>& list, uint32_t recordSize, Each each) {
    uint32_t count = static_cast<uint32_t>(list.size());
    archive.Count(count, recordSize);
    if constexpr (Archive::kReading) list.assign(count, Record());
    for (Record& record : list) each(record);
}

class ProfileWriter {
public:
    explicit ProfileWriter(Kestrix::FileBinary& file) : file_(file) {}
    static constexpr bool kReading = false;

    void I32(int32_t& value);
    void F32(float& value);
    void Bool(bool& value);
    void Bytes(uint8_t* bytes, uint32_t count);
    void WString(std::wstring& text);
    void String(std::string& text);
    // A list's 4-byte count; the reader checks that `count` records of at
    // least `recordSize` bytes fit in what is left.
    void Count(uint32_t& count, uint32_t recordSize);
    void StringList(std::vector<std::string>& texts);
    // In ascending byte order.
    void StringSet(std::set<std::string>& texts);

private:
    Kestrix::FileBinary& file_;
};

class ProfileReader {
public:
    explicit ProfileReader(Kestrix::FileBinary& file) : file_(file) {}
    static constexpr bool kReading = true;

    void I32(int32_t& value);
    void F32(float& value);
    // Any non-zero byte is set.
    void Bool(bool& value);
    void Bytes(uint8_t* bytes, uint32_t count);
    void WString(std::wstring& text);
    // The text ends at its first zero byte.
    void String(std::string& text);
    void Count(uint32_t& count, uint32_t recordSize);
    void StringList(std::vector<std::string>& texts);
    void StringSet(std::set<std::string>& texts);

private:
    void Need(uint32_t bytes, const wchar_t* what);

    Kestrix::FileBinary& file_;
};

}  // namespace GameFramework
