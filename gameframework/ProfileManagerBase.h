#pragma once
// The player's profiles in the save folder: every "profiles\*.upf" loaded at
// start-up and kept sorted by name, the current one remembered in
// "profiles.pmf". A profile whose own file does not load is moved aside
// into "profiles\corrupted\", never deleted; so is a damaged list. A
// profile's folder without its file is what a profile's making or deleting
// left when killed half-way, and goes at the next start.

#include "questengine/progress/ProfileBase.h"

#include <memory>
#include <string>
#include <vector>

namespace GameFramework {

class ProfileManagerBase {
public:
    static constexpr const char* kTag = "FLPMF";
    static constexpr int32_t kVersion = 101;
    static constexpr const wchar_t* kListName = L"profiles.pmf";
    static constexpr const wchar_t* kCorruptedFolder = L"corrupted";

    explicit ProfileManagerBase(const std::wstring& saveFolder);
    virtual ~ProfileManagerBase();
    ProfileManagerBase(const ProfileManagerBase&) = delete;
    ProfileManagerBase& operator=(const ProfileManagerBase&) = delete;

    virtual void LoadProfiles();
    virtual std::unique_ptr<ProfileBase> MakeProfile(int32_t mode, const std::wstring& name) = 0;
    virtual void WriteList(Kestrix::FileBinary& file);
    virtual void ReadList(Kestrix::FileBinary& file);

    // The first profile whose display name equals `name` in any letter case.
    ProfileBase* FindProfile(const std::wstring& name) const;
    // The profile of that name, made and saved when there is none yet. The
    // current profile stays as it was.
    ProfileBase* CreateProfile(const std::wstring& name);
    void DeleteProfile(const std::wstring& name);
    // False, with the reason logged, when the list could not be written.
    bool SaveList();
    // Reads "profiles.pmf"; false (the current profile as it was) when it is
    // missing or damaged. A damaged list goes aside into
    // "profiles\corrupted\" and no profile is made current in its place.
    bool LoadList();

    const std::vector<std::unique_ptr<ProfileBase>>& GetProfiles() const { return profiles_; }
    bool IsCorrupted() const { return corrupted_; }
    bool IsListRefused() const { return listRefused_; }
    const std::wstring& GetSaveFolder() const { return saveFolder_; }
    std::wstring GetListPath() const { return saveFolder_ + L"\\" + kListName; }

    // Read and set directly by the handlers; one of the list or null.
    ProfileBase* currentProfile = nullptr;

private:
    void SortProfiles();
    void MoveAside(const ProfileBase& profile);
    void RemoveFoldersWithoutProfile();

    std::unique_ptr<GameTools::FileFormat> format_;
    std::vector<std::unique_ptr<ProfileBase>> profiles_;
    std::wstring saveFolder_;
    bool corrupted_ = false;
    bool listRefused_ = false;
    // The name the list file held, as read.
    std::wstring listedName_;
};

}  // namespace GameFramework
