#pragma once
// The machine's folders and the error box, as wide text. Folders come without
// a trailing separator.

#include <string>

namespace Kestrix {

std::wstring GetExecutableFolder();
// The user's application-data folder, created when missing; the executable's
// folder when it cannot be had.
std::wstring GetAppDataFolder();
// The user's configuration folder, as it stands (not created).
std::wstring GetConfigFolder();
// The user's documents folder, created when missing; the executable's folder
// when it cannot be had.
std::wstring GetDocumentsFolder();
// The user's desktop folder; empty when it cannot be had.
std::wstring GetDesktopFolder();
// The desktop has no screen-saver dialog to hand the file to: logged only.
void InstallScreenSaver(const std::wstring& path);

// A modal error box (standard error when no box can be shown), its text laid
// out for the desktop (ErrorBoxLayout.h).
void ShowErrorMessage(const std::wstring& text, const std::wstring& caption);

}  // namespace Kestrix
