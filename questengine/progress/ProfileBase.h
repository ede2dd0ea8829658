#pragma once
// The framework's part of a player's profile: its file "profiles\<name>.upf"
// in the save folder with its tagged, checksummed header, the folder of the
// same stem that holds its other saves, and the framework's own fields at
// the start of the file's body. The profiles of the quest engine and the game
// derive from it and write the rest of the body.

#include "gametools/FileFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace SceneTools {
class ScenePlayer;
}

namespace GameFramework {

class ProfileBase {
public:
    enum Mode : int32_t { ModeExisting = 0, ModeNew = 1 };

    static constexpr const char* kTag = "RX2PF";
    static constexpr int32_t kVersion = 123;
    static constexpr const wchar_t* kExtension = L".upf";
    // The letters a new file name keeps whole; shorter names are filled up
    // with "_" and digits to this length.
    static constexpr size_t kNameLength = 16;
    static constexpr int32_t kNameAttempts = 1024;

    // ModeNew: a new profile for a player's name (its file name is chosen
    // here). ModeExisting: `name` is the file name found on the disk, and
    // the display name is read with the body.
    ProfileBase(const std::wstring& saveFolder, int32_t mode, const std::wstring& name);
    virtual ~ProfileBase();
    ProfileBase(const ProfileBase&) = delete;
    ProfileBase& operator=(const ProfileBase&) = delete;

    virtual void Reset(int32_t mode);
    // False, with the reason logged, when the file could not be written; the
    // file on the disk is then the one before.
    virtual bool Save();
    // Raises Error carrying the reason when the file is missing or damaged;
    // the profile keeps what it held before.
    virtual void Load();
    virtual void SaveSceneState(SceneTools::ScenePlayer* player, const std::string& name) = 0;
    virtual void LoadSceneState(SceneTools::ScenePlayer* player, const std::string& name) = 0;
    virtual void WriteBody(Kestrix::FileBinary& file);
    virtual void ReadBody(Kestrix::FileBinary& file);

    std::wstring GetFilePath(const std::wstring& fileName) const;
    // The profile file, then its folder with everything in it.
    void DeleteFiles();

    const std::wstring& GetDisplayName() const { return fields_.displayName; }
    const std::wstring& GetFileName() const { return fileName_; }
    const std::wstring& GetProfileFolder() const { return profileFolder_; }
    const std::wstring& GetSaveFolder() const { return saveFolder_; }
    bool IsValid() const { return valid_; }
    void SetValid(bool valid) { valid_ = valid; }

    // The framework's fields of the body; this game keeps them zero.
    struct FrameworkFields {
        std::wstring displayName;
        int32_t value1 = 0;
        int32_t value2 = 0;
        bool flag1 = false;
        uint8_t block[32] = {};
        bool flag2 = false;
    };
    const FrameworkFields& GetFrameworkFields() const { return fields_; }

protected:
    FrameworkFields fields_;

private:
    std::wstring ChooseFileName(const std::wstring& letters) const;
    bool IsNameFree(const std::wstring& fileName) const;

    std::unique_ptr<GameTools::FileFormat> format_;
    std::wstring saveFolder_;
    std::wstring fileName_;
    std::wstring profileFolder_;
    bool valid_ = true;
};

}  // namespace GameFramework
