#include "gameframework/SaveFailureNotice.h"

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/SystemUtils.h"

namespace GameFramework {

bool TellFirstSaveFailure(const NoticeBox& show) {
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    std::wstring path, reason;
    if (!files || !files->TakeFirstSaveFailure(path, reason)) return false;
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? path : path.substr(0, slash);
    // The reason before the folder: a long folder may be shortened in the box.
    const std::wstring text = L"Your progress cannot be saved (" + reason + L") in the folder '" +
                              Kestrix::ShownPath(folder) + L"'. The game goes on, but what you do now may be lost.";
    Kestrix::LogError(text);
    if (show)
        show(text, kSaveFailureCaption);
    else
        Kestrix::ShowErrorMessage(text, kSaveFailureCaption);
    return true;
}

}  // namespace GameFramework
