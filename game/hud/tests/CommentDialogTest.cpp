// The comment strip's timing and clicks, and dialogs: advancing by click or
// by script, stopping, and the saved record resumed at its phrase.

#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "gametools/Sprite2D.h"
#include "questengine/progress/EditionState.h"
#include "scenetools/ScenePlayer.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/AbortText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TheGame::CommentBox;
using TheGame::Dialog;

// Runs the strip by hand in steps of 50 ms. The box is declared after hud because it is built from
// hud's windows, and so it is also destroyed before them.
class CommentBoxTest : public ::testing::Test {
protected:
    // Frames of 50 ms up to `seconds` after the comment was shown.
    void RunTo(float seconds) {
        // The 0.025 is half a frame. It keeps the rounding of the summed float steps from adding
        // or losing a frame: RunTo(0.15) gives exactly three.
        while (elapsed + 0.025f < seconds) {
            hud.Frame(0.05f);
            box.Update(QuestTests::ThisFrame());
            // Clears the click after the box has seen it, so a click lasts for one update.
            hud.world.Cursor(0.0f, 0.0f);
            elapsed += 0.05f;
        }
    }
    // Only sets the cursor and button; the box learns of the click in the first frame of the next
    // RunTo.
    void ClickNextFrame() { hud.world.Cursor(10.0f, 10.0f, true, true); }

    HudTests::HudWorld hud;
    CommentBox box{hud.world.keeper.get(), hud.upper.get()};
    float elapsed = 0.0f;
};

TEST_F(CommentBoxTest, FortyCharactersWithThreeSecondsLastFive) {
    // The time asked for is a minimum for long texts: with 40 characters the 3 s become 5 s, and
    // this is already so before the first frame.
    box.Show(std::wstring(40, L'x'), 3.0f, true);
    EXPECT_FLOAT_EQ(box.GetTimeLeft(), 5.0f);
    struct Sample {
        float seconds;
        float alpha;
        float tolerance;
    };
    // In over a third of a second, held, out over the last 0.3 s (give or
    // take the frame on the turn).
    const Sample samples[] = {{0.15f, 0.45f, 0.01f}, {0.35f, 1.0f, 0.01f}, {4.0f, 1.0f, 0.01f},
                              {4.65f, 1.0f, 0.01f},  {4.85f, 0.4f, 0.16f}, {4.95f, 0.1f, 0.16f},
                              {5.05f, 0.0f, 0.01f}};
    // The times must rise, as RunTo cannot go back. Alpha grows by 3 a second, so 0.15 s gives
    // 0.45 and 0.35 s is capped at 1. At 4.65 s there are 0.35 s left, still outside the 0.3 s
    // fade. Within it one frame changes alpha by about 0.17, hence the wide tolerance of 0.16.
    for (const Sample& sample : samples) {
        RunTo(sample.seconds);
        EXPECT_NEAR(box.GetAlpha(), sample.alpha, sample.tolerance) << sample.seconds;
        EXPECT_NEAR(box.GetBackground()->GetControl()->ownAlpha, sample.alpha, sample.tolerance) << sample.seconds;
    }
    // The text is emptied once the fade is over, not merely made invisible.
    EXPECT_EQ(box.GetLabel()->GetText(), L"");
}

TEST_F(CommentBoxTest, AClickDismissesOnlyOnceHalfFadedIn) {
    struct Case {
        float clickAt;
        bool closable;
        bool dismissed;
    };
    // At 0.1 s alpha is about 0.3, under one half, so the click is ignored. At 1 s the strip is
    // fully shown and the click counts, unless the comment was shown as not closable.
    const Case cases[] = {{0.1f, true, false}, {1.0f, true, true}, {1.0f, false, false}};
    for (const Case& c : cases) {
        // RunTo counts from the latest Show, and the same box serves all three cases, so the count
        // starts again with each comment.
        elapsed = 0.0f;
        box.Show(L"A comment", 3.0f, c.closable);
        RunTo(c.clickAt);
        const float before = box.GetTimeLeft();
        ClickNextFrame();
        RunTo(c.clickAt + 0.05f);
        // A dismissing click does not remove the strip at once: it cuts the time left to the 0.3 s
        // of the fade-out. An ignored click leaves just the normal loss of one 0.05 s frame.
        if (c.dismissed)
            EXPECT_FLOAT_EQ(box.GetTimeLeft(), 0.3f) << c.clickAt;
        else
            EXPECT_NEAR(box.GetTimeLeft(), before - 0.05f, 1e-4f) << c.clickAt;
    }
}

// Plays dialogs on the real HUD scene with test texts: one list of three phrases and one empty
// list.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        hud.Texts("<gameplay><dialogs><greet><p1 t=\"One\"/><p2 t=\"Two\"/><p3 t=\"Three\"/></greet>"
                  "<empty/></dialogs></gameplay>");
        scene = hud.world.OpenScene("data\\ingame_ui\\ui.xml", &hud.variables);
        dialog = std::make_unique<Dialog>(hud.world.textTool.get(), &hud.variables, hud.world.keeper.get(), scene.get());
    }

    void Frames(float seconds, bool click = false) {
        // The small margin stops rounding from adding a frame, so 0.4 s is eight frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            hud.world.Cursor(0.0f, 0.0f, click, click);
            hud.Frame(0.05f);
            dialog->Update(QuestTests::ThisFrame());
            // The button is down for the first frame only; the rest of the span lets the fades
            // run.
            click = false;
        }
    }
    // The label keeps its last text after the dialog has ended, so this alone does not show that a
    // dialog is running; IsActive does.
    std::wstring Shown() const { return dialog->GetTextArea()->GetText(); }

    HudTests::HudWorld hud;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::unique_ptr<Dialog> dialog;
};

TEST_F(DialogTest, ModalDialogAdvancesOnlyWhenTheScriptsAsk) {
    // The second argument makes the dialog modal: clicks no longer advance it, and it waits for
    // the scene's variable.
    dialog->Start("greet", true);
    EXPECT_EQ(Shown(), L"One");
    EXPECT_EQ(hud.Var("_current_dialog_phrase"), "p1");
    Frames(0.5f);
    EXPECT_EQ(dialog->GetStage(), Dialog::Shown);
    EXPECT_FLOAT_EQ(dialog->GetTextParent()->ownAlpha, 1.0f);
    Frames(0.5f, true);
    EXPECT_EQ(dialog->GetStage(), Dialog::Shown);

    // The variable is a request that the dialog uses up: one frame later it is empty again, so one
    // write advances one phrase. The text changes only after the old phrase has faded out.
    hud.variables.SetVar("_show_next_dialog_phrase", "1");
    Frames(0.05f);
    EXPECT_EQ(dialog->GetStage(), Dialog::FadingOut);
    EXPECT_EQ(hud.Var("_show_next_dialog_phrase"), "");
    Frames(0.4f);
    EXPECT_EQ(Shown(), L"Two");
    EXPECT_EQ(dialog->GetCurrent(), 1);
}

TEST_F(DialogTest, ClicksWalkThroughAPlainDialogToItsEnd) {
    dialog->Start("greet", false);
    // Each round waits 0.4 s for the phrase to come up, then clicks and gives the old phrase 0.45
    // s to fade and the next to take its place.
    for (const wchar_t* phrase : {L"One", L"Two", L"Three"}) {
        EXPECT_EQ(Shown(), phrase);
        Frames(0.4f);
        Frames(0.45f, true);
    }
    EXPECT_FALSE(dialog->IsActive());
    // The index stays on the last phrase after the end instead of going back to zero or past the
    // list.
    EXPECT_EQ(dialog->GetCurrent(), 2);
    EXPECT_EQ(hud.Var("_current_dialog_phrase"), "");
    EXPECT_FLOAT_EQ(dialog->GetTextParent()->ownAlpha, 0.0f);
}

TEST_F(DialogTest, StopFadesThePhraseOutAndEndsTheDialog) {
    dialog->Start("greet", true);
    Frames(0.5f);
    dialog->Stop();
    EXPECT_EQ(dialog->GetStage(), Dialog::FadingOut);
    // The variable is emptied by Stop itself, while the phrase is still fading, so scripts see the
    // end before the player does.
    EXPECT_EQ(hud.Var("_current_dialog_phrase"), "");
    Frames(0.4f);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(Shown(), L"One");
    QuestEngine::DialogSaveState record;
    // Set to true first, so the check proves that SaveState writes false for an ended dialog
    // rather than leaving the record alone.
    record.active = true;
    dialog->SaveState(record);
    EXPECT_FALSE(record.active);
    EXPECT_EQ(record.name, "");
}

TEST_F(DialogTest, EmptyListEndsTheGameAndMissingLayersToo) {
    // The texts file is named: a damaged one is the usual cause.
    EXPECT_EQ(TestSupport::AbortText([&] { dialog->Start("empty", false); }),
              L"Dialog list 'empty' is empty! (texts from 'data/texts/texts.xml')");

    struct Case {
        const char* layers;
        const wchar_t* abort;
    };
    // Each scene breaks one need of the dialog: no text layer, a text layer that is not a label,
    // and a label without the named parent. The constructor itself aborts, with no call of Start.
    const Case cases[] = {
        {"<dialog_text_parent/>", L"Dialog: Cannot find layer 'dialog_text_area'!"},
        {"<dialog_text_parent><dialog_text_area/></dialog_text_parent>",
         L"Dialog: layer 'dialog_text_area' is not a text label!"},
        {"<x><dialog_text_area type='text_label'/></x>", L"Dialog: Cannot find layer 'dialog_text_parent'!"},
    };
    for (const Case& c : cases) {
        auto other = hud.world.MakeScene(std::string("<d><layers>") + c.layers + "</layers><animations/><maps/></d>",
                                         "data/scenes/test/d.xml", &hud.variables);
        EXPECT_EQ(TestSupport::AbortText([&] {
                      Dialog broken(hud.world.textTool.get(), &hud.variables, hud.world.keeper.get(), other.get());
                  }),
                  c.abort);
    }
}

// The chapter block as the profile file keeps it, with the dialog at the end.
std::string ChapterBlock(int32_t phrase) {
    // The order and widths of these writes have to match what Block::Sync reads. The last four are
    // the dialog's record: active, clicks disabled, list name and the phrase index counted from
    // zero.
    TestSupport::ByteWriter w;
    w.I32(0).I32(1).F32(1.0f).I32(0).F32(12.5f).Bool(false).U32(0).Short("").Short("");
    w.Bool(true).Bool(true).Short("greet").I32(phrase);
    return w.data;
}

// Loading and saving go through the same Sync; the archive's mode alone sets the direction, so one
// field order serves both.
void ReadBlock(const std::string& bytes, QuestEngine::EditionState::Block& block) {
    Kestrix::FileBinary file("block", 0, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
    Kestrix::FieldArchive archive(file, Kestrix::FieldArchive::Loading);
    block.Sync(archive);
}

std::string WriteBlock(QuestEngine::EditionState::Block& block) {
    Kestrix::FileBinary file(std::wstring(L"block"), Kestrix::WriteToMemory{});
    Kestrix::FieldArchive archive(file, Kestrix::FieldArchive::Saving);
    block.Sync(archive);
    file.Flush();
    return file.GetWritten();
}

TEST_F(DialogTest, SavedRecordResumesAtItsThirdPhraseAndSavesTheSameBytes) {
    QuestEngine::EditionState::Block block;
    // Index 2 is the third phrase, p3.
    ReadBlock(ChapterBlock(2), block);
    dialog->RestoreState(block.dialog);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(dialog->AreClicksDisabled());
    EXPECT_EQ(dialog->GetCurrent(), 2);
    EXPECT_EQ(Shown(), L"Three");
    EXPECT_EQ(hud.Var("_current_dialog_phrase"), "p3");

    // The record is reset before saving, so the equal bytes below can only come from what
    // SaveState filled in, not from values left over from loading.
    block.dialog = QuestEngine::DialogSaveState();
    dialog->SaveState(block.dialog);
    EXPECT_EQ(WriteBlock(block), ChapterBlock(2));
}

TEST_F(DialogTest, DamagedRecordsEndOrDropTheDialog) {
    // Past the end: the dialog ends at once instead of waiting for a phrase
    // that never comes.
    QuestEngine::DialogSaveState record{true, true, "greet", 7};
    // Index 7 lies past a list of three phrases.
    dialog->RestoreState(record);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(hud.Var("_current_dialog_phrase"), "");
    Frames(0.2f);
    EXPECT_FALSE(dialog->IsActive());

    // Restoring a list that has no phrases logs one error and leaves the dialog inactive, whereas
    // Start aborts on an empty list. A damaged save therefore does not end the game.
    record.name = "gone";
    record.position = 0;
    dialog->RestoreState(record);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_EQ(hud.Errors(L"The saved dialog 'gone' has no phrases"), 1u);
}

}  // namespace
