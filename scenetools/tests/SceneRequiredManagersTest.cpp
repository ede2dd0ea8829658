// A build or update step whose engine manager is missing aborts, naming the
// step and the manager, where it used to go on silently: a scene without a
// root window, a layer or a timer that stands still, a sprite no manager
// updates.

#include "SceneKindsFixture.h"

#include "engine/core/Error.h"
#include "engine/core/FrameInput.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "gametools/DataKeeper.h"
#include "gametools/PointerPicker.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "scenetools/managers/SceneTimerManager.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using TestSupport::ScopedGlobal;

namespace {

class SceneRequiredManagersTest : public SceneTests::SceneKindsTest {};

}  // namespace

TEST_F(SceneRequiredManagersTest, AMissingManagerOnABuildOrUpdatePathAbortsNamingTheCaller) {
    Build("<pic/>");
    const struct {
        const char* name;
        std::function<void()> run;  // hides the manager, then builds or updates
        const wchar_t* message;
    } cases[] = {
        {"a scene's root window",
         [this] {
             ScopedGlobal<Kestrix::GUIManager> none(nullptr);
             world.MakeScene("<test><layers><pic/></layers><animations/><maps/></test>", "other.xml");
         },
         L"ScenePlayer::InitManagers: there is no Kestrix::GUIManager"},
        {"a layer's clock",
         [this] {
             ScopedGlobal<Kestrix::TimerManager> none(nullptr);
             Layer().UpdateAnimation();
         },
         L"SceneLayer::UpdateAnimation: there is no Kestrix::TimerManager"},
        {"the scene timers",
         [] {
             SceneTools::SceneTimerManager timers;
             ScopedGlobal<Kestrix::TimerManager> none(nullptr);
             timers.Advance();
         },
         L"SceneTimerManager::Advance: there is no Kestrix::TimerManager"},
        {"a data keeper's timer",
         [] {
             ScopedGlobal<Kestrix::TimerManager> none(nullptr);
             GameTools::DataKeeper keeper;
         },
         L"DataKeeper::DataKeeper: there is no Kestrix::TimerManager"},
        {"a sprite's manager",
         [] {
             ScopedGlobal<GameTools::SpriteManager> none(nullptr);
             GameTools::Sprite2D sprite(Kestrix::Vector2(0.0f, 0.0f), Kestrix::Vector2(4.0f, 4.0f));
         },
         L"Sprite2D::Create: there is no GameTools::SpriteManager"},
        {"the pointer picker",
         [] {
             ScopedGlobal<Kestrix::GUIManager> none(nullptr);
             GameTools::PointerPicker picker;
             picker.enabled = true;
             picker.Update(Kestrix::FrameInput());
         },
         L"PointerPicker::Update: there is no Kestrix::GUIManager"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no abort";
        } catch (const Kestrix::FatalError& e) {
            EXPECT_NE(e.GetMessage().find(c.message), std::wstring::npos) << e.what();
        }
    }
    // With every manager there, the same steps run.
    EXPECT_NO_THROW(Layer().UpdateAnimation());
}
