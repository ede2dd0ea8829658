/*
 * Keeps a paper panel of group titles and moves each title through up to three lists: waiting,
 * shown and finished. BuildTitles sorts the groups into them once; after that Update slides the
 * panel, steps the titles and, when a shown title's group is complete and its pulse has ended,
 * sends it to finished and brings in the last of waiting. In the grid, a title's index in shown
 * fixes its place. Titles are moved between the lists, not destroyed, so a pointer from FindTitle
 * stays good until the list itself goes.
 */
#include "game/hud/GroupsDisplayList.h"

#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupTitle.h"
#include "game/hud/RiseCurve.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <utility>

namespace TheGame {

using Kestrix::Vector2;

namespace {

constexpr float kPanelSpeed = 3.0f;
const Vector2 kOffPanel(-128.0f, -128.0f);
const Vector2 kTitleSize(150.0f, 22.0f);
const Vector2 kSingleTitleSize(150.0f, 23.0f);
const Vector2 kSinglePlace(225.0f, 23.0f);

}  // namespace

GroupsDisplayList::GroupsDisplayList(Kestrix::GUIWindow* parent, GameTools::SoundLibrary* sounds_,
                                     GameTools::DataKeeper* keeper_, GUITools::GUITextTool* textTool,
                                     QuestEngine::GroupManager* groups_, SceneTools::SceneVariableManager* variables_)
    : sounds(sounds_), keeper(keeper_), variables(variables_), groups(groups_) {
    // Limits the grid only; in single-group mode BuildTitles shows one title whatever this says.
    places = std::min(kMaxPlaces, static_cast<int32_t>(groups->GetGroups().size()));
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"GroupsDisplayList::GroupsDisplayList");
    container.reset(gui.CreateEmptyWindow(parent));
    container->SetPosition(Vector2(0.0f, -5.0f));
    container->SetDepth(1);
    // Only its hover flag is used; it stays enabled because a disabled
    // window never reports the mouse over it.
    hoverWindow.reset(gui.CreateEmptyWindow(container.get()));
    hoverWindow->SetPosition(Vector2(212.0f, 64.0f));
    hoverWindow->SetSize(Vector2(609.0f, 30.0f));
    hoverWindow->SetDepth(1000);
    // The hover window hangs from the container and not from the panel, so it stays in place while
    // the panel slides.
    panel.reset(gui.CreateEmptyWindow(container.get()));
    paper = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f),
                                                  keeper->GetShader("gameplay/ui/ho/paper_background"),
                                                  Vector2(123.0f, 0.0f), Vector2(GameFramework::kScreenWidth, 128.0f));
    Kestrix::GUIWindow* paperWindow = paper->GetControl();
    paperWindow->SetParent(panel.get());
    titlesWindow.reset(gui.CreateEmptyWindow(paperWindow));
    // The titles' lowest row clear of the screen's bottom edge (the paper
    // reaches below it), the count line clear of the highest.
    titlesWindow->SetPosition(Vector2(80.0f, 14.0f));
    titlesWindow->SetDepth(30);
    countLabel = gui.CreateTextLabel(Vector2(265.0f, 78.0f), Vector2(240.0f, 26.0f), nullptr, nullptr, paperWindow);
    countLabel->SetFont("items_list_title", countLabel->GetDefaultStyle());
    countLabel->fitToBounds = true;
    countLabel->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    countLabel->SetTextColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 1.0f), countLabel->GetDefaultStyle());
    countLabel->RequestLayout();
    countTemplate = textTool->GetText("gameplay/ui/items_list");
    panel->SetPosition(Vector2(0.0f, RiseOffset(slideAmount)));
    // Comes last: the titles are built inside titlesWindow and need places already set.
    BuildTitles();
}

GroupsDisplayList::~GroupsDisplayList() {
    // The titles' windows lie inside titlesWindow, and that one inside the paper's window, so they
    // are torn down from the innermost outwards.
    shown.clear();
    waiting.clear();
    finished.clear();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(countLabel);
    titlesWindow.reset();
    paper.reset();
}

Vector2 GroupsDisplayList::PlaceOf(int32_t n) {
    // Places fill row by row: n = 5 is column 1 of row 1, at (150, 22), and n = 11 is at (450,
    // 44).
    return Vector2(static_cast<float>(n % kTitlesPerRow) * kTitleSize.x,
                   static_cast<float>(n / kTitlesPerRow) * kTitleSize.y);
}

void GroupsDisplayList::BuildTitles() {
    const auto& all = groups->GetGroups();
    if (groups->singleGroupMode) {
        // One title at a time: the first open group's (the first group's when
        // all are done). The other open groups wait off the list in their
        // order and take the place in turn, as in the grid, so every group
        // can be found; complete ones stay off the panel.
        const QuestEngine::Group* first = all.empty() ? nullptr : all.front().get();
        for (const auto& group : all)
            if (group->CountUnfound() > 0) {
                first = group.get();
                break;
            }
        std::vector<std::unique_ptr<GroupTitle>> inOrder;
        for (const auto& group : all) {
            const bool onList = group.get() == first;
            auto title = std::make_unique<GroupTitle>(onList ? kSinglePlace : kOffPanel, keeper, sounds,
                                                      titlesWindow.get(), kSingleTitleSize, group.get());
            if (onList) {
                shown.push_back(std::move(title));
            } else if (group->CountUnfound() > 0) {
                // hidden marks a group that has no place on the list yet; Update clears it when
                // the group's title comes in.
                group->hidden = true;
                group->changed = true;
                inOrder.push_back(std::move(title));
            } else {
                finished.push_back(std::move(title));
            }
        }
        for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it) waiting.push_back(std::move(*it));
        return;
    }
    // Complete groups are left off only as far as there are too many groups. With 15 groups and 12
    // places the room is 3: if 5 are complete, the first 3 go to finished and the other 2 are
    // shown crossed out; if 2 are, one open group has to wait. The subtraction cannot wrap,
    // because places is at most the number of groups.
    const size_t finishedRoom = all.size() - static_cast<size_t>(places);
    std::vector<std::unique_ptr<GroupTitle>> inOrder;
    for (const auto& group : all) {
        if (group->CountUnfound() == 0 && finished.size() < finishedRoom) {
            finished.push_back(std::make_unique<GroupTitle>(kOffPanel, keeper, sounds, titlesWindow.get(), kTitleSize,
                                                            group.get()));
        } else if (static_cast<int32_t>(shown.size()) < places) {
            shown.push_back(std::make_unique<GroupTitle>(PlaceOf(static_cast<int32_t>(shown.size())), keeper, sounds,
                                                         titlesWindow.get(), kTitleSize, group.get()));
        } else {
            group->hidden = true;
            group->changed = true;
            inOrder.push_back(std::make_unique<GroupTitle>(kOffPanel, keeper, sounds, titlesWindow.get(), kTitleSize,
                                                           group.get()));
        }
    }
    // The first waiting group goes on top.
    for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it) waiting.push_back(std::move(*it));
}

void GroupsDisplayList::Update(bool paused, float frameTime) {
    // slideAmount runs from 1 (down) to 0 (up), a full trip taking a third of a second. slideState
    // is 0 while rising, 1 when up, 2 while going down and 3 when down. A change of givingWay in
    // mid-slide carries on from the current amount, so the panel turns round without a jump.
    if (givingWay) {
        // Down along the same curve, then out of sight.
        slideAmount = std::min(1.0f, slideAmount + frameTime * kPanelSpeed);
        slideState = slideAmount >= 1.0f ? 3 : 2;
    } else {
        if (slideState == 2 || slideState == 3) slideState = 0;
        if (slideState == 0) {
            slideAmount -= frameTime * kPanelSpeed;
            if (slideAmount <= 0.0f) slideState = 1;
        }
        if (slideState == 1) slideAmount = 0.0f;
    }
    panel->SetPosition(Vector2(0.0f, RiseOffset(slideAmount)));
    // The list's tree is walked only when one of these flags turns or the
    // list has not followed its parent's visibility yet; the windows inside
    // walk their own part when they change.
    const bool hoverShown = !givingWay;
    // The container stays visible until the panel is all the way down, or the slide would not be
    // seen.
    const bool containerShown = !givingWay || slideAmount < 0.9999f;
    const Kestrix::GUIWindow* parent = container->GetParent();
    const bool followed = container->effectiveVisible == (container->visible && (!parent || parent->effectiveVisible));
    if (hoverWindow->visible != hoverShown || container->visible != containerShown || !followed) {
        hoverWindow->visible = hoverShown;
        container->visible = containerShown;
        container->UpdateVisibility();
    }

    for (size_t i = 0; i < shown.size(); ++i) {
        GroupTitle& title = *shown[i];
        UpdateColour(title);
        title.Update(paused, frameTime);
        // Counting the group's objects walks them: it is asked last, only
        // of a title another one waits to replace.
        if (waiting.empty() || title.GetPulseState() != GroupTitle::PulseDone) continue;
        // PulseDone stays until the next StartPulse even if the group gets something to find
        // again, so the count is checked too.
        if (title.GetGroup()->CountUnfound() > 0) continue;
        // The title leaves from where it stands, and its slide takes its first step in the loop
        // over finished below, in this same frame. The incoming title takes its first step in the
        // next one.
        title.StartSlide(GroupTitle::SlideOut, title.GetPlace());
        finished.push_back(std::move(shown[i]));
        shown[i] = std::move(waiting.back());
        waiting.pop_back();
        GroupTitle& next = *shown[i];
        next.GetGroup()->hidden = false;
        next.GetGroup()->changed = true;
        next.StartSlide(GroupTitle::SlideIn,
                        groups->singleGroupMode ? kSinglePlace : PlaceOf(static_cast<int32_t>(i)));
    }
    for (const auto& title : finished) {
        UpdateColour(*title);
        title->Update(paused, frameTime);
    }
    UpdateCount();
    countLabel->visible = !paused;
    countLabel->UpdateVisibility();
}

void GroupsDisplayList::UpdateColour(GroupTitle& title) const {
    const QuestEngine::Group& group = *title.GetGroup();
    // A negative red marks a group without a colour of its own; the small margin lets a zero that
    // is slightly off still count as a colour. A group with a colour goes back to its default
    // while revertVariable exists and holds a non-empty value.
    if (group.color.r >= -0.0001f) {
        const bool reverted = !group.revertVariable.empty() && variables->HasVar(group.revertVariable) &&
                              !variables->GetVar(group.revertVariable).empty();
        title.SetColor(reverted ? group.defaultColor : group.color);
    } else {
        title.SetColor(group.defaultColor);
    }
}

void GroupsDisplayList::UpdateCount() {
    const int32_t open = groups->CountOpenGroups();
    // countShown starts at {-1, SIZE_MAX}, which no real pair equals, so the first call writes the
    // text.
    const size_t count = groups->GetGroups().size();
    // The label is laid out anew only when a number changes.
    if (open == countShown.first && count == countShown.second) return;
    countShown = {open, count};
    std::wstring text = countTemplate;
    Kestrix::ReplaceAllNoCaseWide(text, L"%ITEMS%", std::to_wstring(open));
    Kestrix::ReplaceAllNoCaseWide(text, L"%COUNT%", std::to_wstring(count));
    countLabel->SetText(text);
}

QuestEngine::Group* GroupsDisplayList::PickRandomOpenGroup() const {
    std::vector<size_t> open;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->GetGroup()->CountUnfound() > 0) open.push_back(i);
    if (open.empty()) return nullptr;
    // Shuffles all the indices, though only the first is used. This draws one number fewer than
    // there are open groups: none for one group, two for three. Changing the number of draws would
    // shift what later callers get from the same generator.
    for (size_t i = 1; i < open.size(); ++i)
        std::swap(open[i], open[static_cast<size_t>(Kestrix::RandomInt(static_cast<int32_t>(i + 1)))]);
    return shown[open.front()]->GetGroup();
}

GroupTitle* GroupsDisplayList::FindTitle(const QuestEngine::Group* group) const {
    // Waiting and finished titles are not searched, so a caller has to expect null for a group
    // that exists.
    for (const auto& title : shown)
        if (title->GetGroup() == group) return title.get();
    return nullptr;
}

}  // namespace TheGame
