#pragma once
// The engine-wide manager a build or update step cannot do without. A missing
// one is a logged abort naming the caller and the manager, where a silent
// `if (X* x = X::Get())` would leave a scene without its windows or a layer
// standing still. Teardown keeps `if (X* x = X::Get())`: a manager gone
// first leaves nothing to release.
//
//     Require<GUIManager>(L"ScenePlayer::Reset").CreateEmptyWindow(parent);

#include "engine/core/MessageManager.h"
#include "engine/core/TypeName.h"

#include <string>

namespace Kestrix {

template <typename Manager>
Manager& Require(const wchar_t* caller) {
    Manager* manager = Manager::Get();
    if (manager == nullptr) LogAbort(std::wstring(caller) + L": there is no " + TypeName(typeid(Manager)));
    return *manager;
}

}  // namespace Kestrix
