/*
 * Ties a player's profile to its file: picks a free file name, saves and loads the body through
 * the file format, and puts the framework fields back when loading fails. The constructor settles
 * the file name and the folder of the same stem, and the later calls build on both. Save and Load
 * open the file and hand it to the virtual WriteBody and ReadBody, which derived profiles extend.
 * Between them those must consume the body to its last byte, or Load refuses the file.
 */
#include "questengine/progress/ProfileBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "questengine/progress/ProfileNames.h"

namespace GameFramework {

namespace {

// After the usual form of a file name is taken, this many digits more.
constexpr size_t kExtraDigits = 6;

// Serves saving and loading alike, so the order here is the file layout. A field added, dropped or
// moved shifts all that follows it in existing profiles.
void Sync(Kestrix::FieldArchive& archive, ProfileBase::FrameworkFields& fields) {
    archive.ShortWideString(fields.displayName);
    archive.Field(fields.value1);
    archive.Field(fields.value2);
    archive.Field(fields.flag1);
    archive.Bytes(fields.block, sizeof fields.block);
    archive.Field(fields.flag2);
}

std::wstring RandomDigits(size_t count) {
    std::wstring digits;
    for (size_t i = 0; i < count; ++i) digits += static_cast<wchar_t>(L'0' + Kestrix::RandomInt(10));
    return digits;
}

Kestrix::FileManager& Files(const wchar_t* caller) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    // The dereference below counts on LogAbort not returning.
    if (!files) Kestrix::LogAbort(std::wstring(caller) + L": there is no file manager");
    return *files;
}

}  // namespace

ProfileBase::ProfileBase(const std::wstring& saveFolder, int32_t mode, const std::wstring& name)
    : format_(std::make_unique<GameTools::FileFormat>(kTag, kVersion, true)), saveFolder_(saveFolder) {
    if (mode == ModeNew) {
        // Cut when made, so the name read back is the name listed.
        fields_.displayName = CutToUtf16Units(Kestrix::TrimWideCopy(name), Kestrix::FileBinary::kMaxStringLength);
        // The display name has to be set first: the letters come from its cut form, and
        // ChooseFileName quotes it when it fails.
        fileName_ = ChooseFileName(KeepLowercaseLettersWide(fields_.displayName));
    } else {
        fileName_ = name;
    }
    // The folder is the file path without its extension, so "profiles\anna_123.upf" goes with
    // "profiles\anna_123".
    profileFolder_ = GetFilePath(fileName_);
    Kestrix::ChangeExtensionWide(L"", profileFolder_);
}

ProfileBase::~ProfileBase() = default;

std::wstring ProfileBase::ChooseFileName(const std::wstring& letters) const {
    // The usual form first ("_" and digits up to 16 letters); then,
    // for long names whose one form is taken and for short names whose
    // digits ran out, "_" and more digits, so no profile takes another's file.
    for (int32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring candidate = letters;
        // "anna" becomes "anna_" and gets 16 - 5 = 11 digits. With no letters at all the name is
        // "_" and 15 digits. From 15 letters on there is no room for "_" and a digit, so the
        // letters stand alone.
        if (candidate.size() < kNameLength - 1) {
            candidate += L'_';
            candidate += RandomDigits(kNameLength - candidate.size());
        } else if (attempt > 0) {
            break;
        }
        candidate += kExtension;
        if (IsNameFree(candidate)) return candidate;
    }
    for (int32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring candidate = letters + L"_" + RandomDigits(kExtraDigits) + kExtension;
        if (IsNameFree(candidate)) return candidate;
    }
    // Reached after both rounds found nothing; the exception leaves the constructor, so no profile
    // object comes to be.
    throw Kestrix::Error(L"No free file name for the profile '" + fields_.displayName + L"'");
}

bool ProfileBase::IsNameFree(const std::wstring& fileName) const {
    // The variable holds the file path first and the folder path after the extension is cut. Both
    // must be free, because a folder left behind would hand its chapter files to the new profile.
    // Nothing is reserved here; the name is merely unused at this moment.
    std::wstring folder = GetFilePath(fileName);
    const bool fileTaken = Kestrix::IsFile(folder);
    Kestrix::ChangeExtensionWide(L"", folder);
    return !fileTaken && !Kestrix::IsFolder(folder);
}

void ProfileBase::Reset(int32_t mode) {
    // An existing profile gets its fields from Load, so they are left alone. For a new one the
    // display name set by the constructor stays.
    if (mode != ModeNew) return;
    fields_.value1 = 0;
    fields_.value2 = 0;
    fields_.flag1 = false;
    fields_.flag2 = false;
}

bool ProfileBase::Save() {
    const std::wstring path = GetFilePath(fileName_);
    try {
        std::unique_ptr<Kestrix::FileBinary> file = GameTools::FileFormat::Open(path, true, *format_);
        WriteBody(*file);
        GameTools::FileFormat::Close(*format_, file.get());
        // Only FileError turns into false; any other exception passes through to the caller.
        return true;
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"Profile '" + fields_.displayName + L"' is not saved: " + error.GetMessage());
        return false;
    }
}

void ProfileBase::Load() {
    // ReadBody may already have replaced the fields when a later step fails, such as the check for
    // unread bytes, so both handlers put this copy back.
    const FrameworkFields kept = fields_;
    try {
        std::unique_ptr<Kestrix::FileBinary> file =
            GameTools::FileFormat::Open(GetFilePath(fileName_), false, *format_);
        ReadBody(*file);
        // Placed after the virtual ReadBody, so the parts read by derived classes count too.
        if (file->GetPosition() != file->GetSize())
            throw Kestrix::FileError(L"Unread bytes at the end of '" + GetFilePath(fileName_) + L"'");
    } catch (const Kestrix::FileError& error) {
        fields_ = kept;
        // The reason travels with the failure, so the line that reports the
        // profile as corrupted says why.
        throw Kestrix::Error(error.GetMessage());
    } catch (...) {
        fields_ = kept;
        throw;
    }
}

void ProfileBase::WriteBody(Kestrix::FileBinary& file) {
    Kestrix::FieldArchive archive(file, Kestrix::FieldArchive::Saving);
    Sync(archive, fields_);
}

void ProfileBase::ReadBody(Kestrix::FileBinary& file) {
    // Read whole before anything is kept.
    FrameworkFields read;
    Kestrix::FieldArchive archive(file, Kestrix::FieldArchive::Loading);
    Sync(archive, read);
    fields_ = read;
}

std::wstring ProfileBase::GetFilePath(const std::wstring& fileName) const {
    return saveFolder_ + L"\\profiles\\" + fileName;
}

void ProfileBase::DeleteFiles() {
    // Fetched before the first deletion, so without a file manager nothing is removed.
    Kestrix::FileManager& files = Files(L"ProfileBase::DeleteFiles");
    files.Delete(GetFilePath(fileName_));
    files.Delete(profileFolder_);
}

}  // namespace GameFramework
