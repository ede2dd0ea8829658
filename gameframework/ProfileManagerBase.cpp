#include "gameframework/ProfileManagerBase.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "questengine/progress/ProfileNames.h"
#include "questengine/progress/RefusedFile.h"

#include <algorithm>

namespace GameFramework {

namespace {

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

ProfileManagerBase::ProfileManagerBase(const std::wstring& saveFolder)
    : format_(std::make_unique<GameTools::FileFormat>(kTag, kVersion, false)), saveFolder_(saveFolder) {}

ProfileManagerBase::~ProfileManagerBase() = default;

void ProfileManagerBase::LoadProfiles() {
    RemoveFoldersWithoutProfile();
    std::vector<std::wstring> found;
    Kestrix::ListFiles(saveFolder_ + L"\\profiles", ProfileBase::kExtension, false, found);
    for (const std::wstring& path : found) {
        // Only real profile files: a save cut short leaves "x.upf.tmp"
        // beside "x.upf", and it is neither a profile nor damage.
        if (!EndsWith(path, ProfileBase::kExtension)) continue;
        std::unique_ptr<ProfileBase> profile = MakeProfile(ProfileBase::ModeExisting, Kestrix::GetFileName(path));
        try {
            profile->Reset(ProfileBase::ModeExisting);
            profile->Load();
        } catch (const Kestrix::FatalError&) {
            throw;
        } catch (const Kestrix::Error& error) {
            // Before its body is read a profile has no display name yet;
            // its file names it then.
            const std::wstring& name = profile->GetDisplayName();
            Kestrix::LogError(L"Profile '" + (name.empty() ? profile->GetFileName() : name) + L"' is corrupted: " +
                              error.GetMessage());
            profile->SetValid(false);
        }
        if (profile->IsValid()) {
            profiles_.push_back(std::move(profile));
        } else {
            corrupted_ = true;
            MoveAside(*profile);
        }
    }
    SortProfiles();
    if (!LoadList()) {
        currentProfile = nullptr;
        SaveList();
    } else if (!currentProfile && !listedName_.empty() && !corrupted_) {
        // Its name damaged, or that profile's file gone. The list stays as
        // it is until the player chooses; the profiles are all still here.
        Kestrix::LogError(L"The profile list '" + Kestrix::ShownPath(GetListPath()) + L"' names '" + listedName_ +
                          L"', which is none of the profiles: no profile is current");
    }
    // A refused list, a list naming a profile just moved aside as corrupted
    // and one naming a profile that is not here at all leave the choice to
    // the player in the menu, rather than play on as whoever sorts first.
    if (!currentProfile && !profiles_.empty() && listedName_.empty() && !listRefused_) {
        currentProfile = profiles_.front().get();
        SaveList();
    }
}

void ProfileManagerBase::RemoveFoldersWithoutProfile() {
    // A new profile writes into its folder before its file takes its name,
    // and a deleted one loses its file before its folder: a kill between
    // leaves a folder that no profile reads. Only one copy of the game runs,
    // so none of them is a profile being made now.
    std::vector<std::wstring> folders;
    Kestrix::ListFolders(saveFolder_ + L"\\profiles", folders);
    for (const std::wstring& folder : folders) {
        if (Kestrix::GetFileName(folder) == kCorruptedFolder || Kestrix::IsFile(folder + ProfileBase::kExtension))
            continue;
        Kestrix::FileManager* files = Kestrix::FileManager::Get();
        if (!files) Kestrix::LogAbort(L"ProfileManagerBase::LoadProfiles: there is no file manager");
        files->Delete(folder);
        if (Kestrix::IsFolder(folder))
            Kestrix::LogWarning(L"Failed to remove '" + Kestrix::ShownPath(folder) +
                                L"', a profile's folder without its profile file");
        else
            Kestrix::LogMessageText(L"Removed '" + Kestrix::ShownPath(folder) +
                                    L"', a profile's folder without its profile file, left by a profile's making "
                                    L"or deleting that did not finish");
    }
}

void ProfileManagerBase::MoveAside(const ProfileBase& profile) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files) Kestrix::LogAbort(L"ProfileManagerBase::LoadProfiles: there is no file manager");
    const std::wstring aside = saveFolder_ + L"\\profiles\\" + kCorruptedFolder + L"\\";
    std::wstring stem = profile.GetFileName();
    Kestrix::RemoveExtension(stem);
    // An earlier damaged copy of the same name keeps its place.
    std::wstring target = stem;
    for (int32_t n = 2; Kestrix::IsFile(aside + target + ProfileBase::kExtension) || Kestrix::IsFolder(aside + target);
         ++n)
        target = stem + L"_" + std::to_wstring(n);
    try {
        files->Move(profile.GetFilePath(profile.GetFileName()), aside + target + ProfileBase::kExtension);
        if (Kestrix::IsFolder(profile.GetProfileFolder())) files->Move(profile.GetProfileFolder(), aside + target);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogError(error.GetMessage());
    }
}

void ProfileManagerBase::SortProfiles() {
    std::stable_sort(profiles_.begin(), profiles_.end(), [](const auto& a, const auto& b) {
        return ProfileNameLess(a->GetDisplayName(), b->GetDisplayName());
    });
}

ProfileBase* ProfileManagerBase::FindProfile(const std::wstring& name) const {
    for (const auto& profile : profiles_)
        if (ProfileNamesEqual(profile->GetDisplayName(), name)) return profile.get();
    return nullptr;
}

ProfileBase* ProfileManagerBase::CreateProfile(const std::wstring& name) {
    // Looked up as it will be stored, so "Anna " finds "Anna".
    const std::wstring stored = CutToUtf16Units(Kestrix::TrimWideCopy(name), Kestrix::FileBinary::kMaxStringLength);
    if (ProfileBase* existing = FindProfile(stored)) return existing;
    ProfileBase* made = nullptr;
    try {
        std::unique_ptr<ProfileBase> profile = MakeProfile(ProfileBase::ModeNew, name);
        profile->Reset(ProfileBase::ModeNew);
        profile->Save();
        made = profile.get();
        profiles_.push_back(std::move(profile));
    } catch (const Kestrix::FatalError&) {
        throw;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(L"Profile '" + name + L"' is not created: " + error.GetMessage());
    }
    SortProfiles();
    SaveList();
    return made;
}

void ProfileManagerBase::DeleteProfile(const std::wstring& name) {
    ProfileBase* profile = FindProfile(name);
    if (!profile) return;
    profile->DeleteFiles();
    const auto at = std::find_if(profiles_.begin(), profiles_.end(),
                                 [profile](const auto& p) { return p.get() == profile; });
    std::unique_ptr<ProfileBase> gone = std::move(*at);
    profiles_.erase(at);
    if (currentProfile == profile) currentProfile = profiles_.empty() ? nullptr : profiles_.front().get();
    gone.reset();
    SaveList();
}

bool ProfileManagerBase::SaveList() {
    try {
        std::unique_ptr<Kestrix::FileBinary> file = GameTools::FileFormat::Open(GetListPath(), true, *format_);
        WriteList(*file);
        GameTools::FileFormat::Close(*format_, file.get());
        return true;
    } catch (const Kestrix::FileError& error) {
        Kestrix::LogError(L"The profile list is not saved: " + error.GetMessage());
        return false;
    }
}

bool ProfileManagerBase::LoadList() {
    if (!Kestrix::IsFile(GetListPath())) return false;
    ProfileBase* const kept = currentProfile;
    try {
        std::unique_ptr<Kestrix::FileBinary> file = GameTools::FileFormat::Open(GetListPath(), false, *format_);
        ReadList(*file);
        if (file->GetPosition() != file->GetSize())
            throw Kestrix::FileError(L"Unread bytes at the end of '" + GetListPath() + L"'");
        return true;
    } catch (const Kestrix::FileError& error) {
        currentProfile = kept;
        Kestrix::LogError(L"The profile list is refused: " + error.GetMessage());
        listRefused_ = true;
        QuestEngine::KeepFileAside(GetListPath(), saveFolder_, saveFolder_ + L"\\profiles\\" + kCorruptedFolder);
        return false;
    }
}

void ProfileManagerBase::WriteList(Kestrix::FileBinary& file) {
    std::wstring name = currentProfile ? currentProfile->GetDisplayName() : std::wstring();
    Kestrix::FieldArchive(file, Kestrix::FieldArchive::Saving).ShortWideString(name);
}

void ProfileManagerBase::ReadList(Kestrix::FileBinary& file) {
    std::wstring name;
    Kestrix::FieldArchive(file, Kestrix::FieldArchive::Loading).ShortWideString(name);
    listedName_ = name;
    if (!name.empty()) currentProfile = FindProfile(name);
}

}  // namespace GameFramework
