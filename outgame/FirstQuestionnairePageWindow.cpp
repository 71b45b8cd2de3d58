/*
 * Walks a user through a questionnaire and sends the answers, keeping them on disk when sending
 * fails. Next and Back taps only set the state, and Update does the work: Idle waits for data,
 * Init shows the intro, Next and Back store the shown page and move pageIndex, then Send, EndMsg
 * and End close the page. Answers live in the shared QuestionnaireData, which the send routine
 * reads. Unsent answers go to a JSON file, one entry per questionnaire, and ResendKeptAnswers
 * offers them to the server again one after another.
 */
#include "outgame/FirstQuestionnairePageWindow.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "api/ApiManager.h"
#include "base/FileUtil.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/CheckGroupItem.h"
#include "ui/ListManager.h"
#include "ui/ModalFacade.h"
#include "ui/PageManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;
using platform::routine::Wait;
using platform::scene::Transform;
using State = QuestionnairePageState;

namespace {

std::string Localised(const std::string& key) {
    const MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : key;
}

// The kept form of a questionnaire's answers: what the answer sent to the server is built from.
struct KeptPage {
    std::int32_t PageNo = -1, PageType = -1, PageParam = -1;
    bool IsAnswerRequired = false;
    // The first key is the page's question text; the options follow from index 1.
    std::vector<std::string> TextKeys;
    std::vector<std::int32_t> Ticked;  // the options answered, from 1
    std::optional<std::string> FreeText;
    PF_JSON_FIELDS(PageNo, PageType, PageParam, IsAnswerRequired, TextKeys, Ticked, FreeText)
};
// One questionnaire's answers with their own count of failed resends. ToKept leaves the count at
// 0, so newer answers start their tries afresh.
struct KeptAnswer {
    std::int32_t QuestionId = 0;
    bool IsSkip = false;
    std::int32_t AnsweredPageCount = 0;
    std::int32_t Attempts = 0;  // resends that failed
    std::vector<KeptPage> Pages;
    PF_JSON_FIELDS(QuestionId, IsSkip, AnsweredPageCount, Attempts, Pages)
};
// KeptFault checks Version on reading and a file with another number is removed, so changing it
// discards the answers already kept.
struct KeptFile {
    std::int32_t Version = 1;
    std::vector<KeptAnswer> Answers;
    PF_JSON_FIELDS(Version, Answers)
};

// Bounds of a kept file, so a damaged one cannot make the game build huge answers.
constexpr std::size_t MaxKeptAnswers = 16;
constexpr std::size_t MaxKeptPages = 256;
constexpr std::size_t MaxKeptOptions = 256;

KeptAnswer ToKept(const QuestionnaireData& data) {
    KeptAnswer kept;
    kept.QuestionId = data.QuestionId;
    kept.IsSkip = data.IsSkip;
    kept.AnsweredPageCount = data.AnsweredPageCount;
    for (const QuestionnairePage& page : data.Pages) {
        KeptPage p;
        p.PageNo = page.PageNo;
        p.PageType = page.PageType;
        p.PageParam = page.PageParam;
        p.IsAnswerRequired = page.IsAnswerRequired;
        p.TextKeys = page.TextKeys;
        // Index 0 stands for the question text and is skipped. Answers {false, true, false, true}
        // become Ticked {1, 3}.
        for (std::size_t i = 1; i < page.Answers.size(); ++i)
            if (page.Answers[i]) p.Ticked.push_back(static_cast<std::int32_t>(i));
        p.FreeText = page.FreeText;
        kept.Pages.push_back(std::move(p));
    }
    return kept;
}

QuestionnaireData FromKept(const KeptAnswer& kept) {
    QuestionnaireData data;
    data.QuestionId = kept.QuestionId;
    data.IsAnswered = false;
    data.IsSkip = kept.IsSkip;
    data.AnsweredPageCount = kept.AnsweredPageCount;
    for (const KeptPage& p : kept.Pages) {
        QuestionnairePage page;
        page.PageNo = p.PageNo;
        page.PageType = p.PageType;
        page.PageParam = p.PageParam;
        page.IsAnswerRequired = p.IsAnswerRequired;
        page.TextKeys = p.TextKeys;
        // Flags are sized by the texts, index 0 included. With 4 texts, Ticked {1, 3, 9} sets
        // flags 1 and 3, while 9 falls outside and is ignored; 0 and negative numbers are ignored
        // too, since the file may be damaged.
        page.Answers.assign(page.TextKeys.size(), false);
        for (std::int32_t option : p.Ticked)
            if (option >= 1 && static_cast<std::size_t>(option) < page.Answers.size())
                page.Answers[static_cast<std::size_t>(option)] = true;
        page.FreeText = p.FreeText;
        data.Pages.push_back(std::move(page));
    }
    return data;
}

// The fault of a kept file that parsed, or none when it is sound.
std::optional<std::string> KeptFault(const KeptFile& file) {
    if (file.Version != 1) return "version " + std::to_string(file.Version) + " is not known";
    if (file.Answers.size() > MaxKeptAnswers) return std::to_string(file.Answers.size()) + " answers";
    for (const KeptAnswer& a : file.Answers) {
        if (a.Pages.size() > MaxKeptPages) return std::to_string(a.Pages.size()) + " pages";
        for (const KeptPage& p : a.Pages)
            if (p.TextKeys.size() > MaxKeptOptions || p.Ticked.size() > MaxKeptOptions)
                return "a page of " + std::to_string(p.TextKeys.size()) + " texts";
    }
    return std::nullopt;
}

void RemoveKeptFile(const std::string& path) {
    if (auto st = FileIOManagerBase().Delete(path); !st)
        Log::Error("Questionnaire: the kept answers {} cannot be removed: {}", path, st.Message());
}

// The kept file's answers; a missing file holds none, a broken one is logged and removed.
KeptFile ReadKept() {
    const std::string path = FirstQuestionnairePageWindow::KeptAnswersPath();
    FileIOManagerBase io;
    if (!io.Exists(path)) return {};
    auto bytes = io.FileReadAllBytes(path);
    // A failure at any step, from reading to length to parsing to bounds, fills this one text. The
    // result is assigned only when none occurred, so a half-read file is not returned.
    std::optional<std::string> fault;
    KeptFile file;
    if (!bytes) {
        fault = bytes.Message();
    } else if (bytes->size() > FirstQuestionnairePageWindow::MaxKeptFileBytes) {
        fault = std::to_string(bytes->size()) + " bytes is too long";
    } else {
        auto read = platform::formats::Json::FromJson<KeptFile>(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!read)
            fault = read.Message();
        else if (auto bad = KeptFault(*read))
            fault = *bad;
        else
            file = std::move(*read);
    }
    // Removed so that a broken file does not fail again at each later read.
    if (fault) {
        Log::Error("Questionnaire: the kept answers {} do not read ({}); they are removed", path, *fault);
        RemoveKeptFile(path);
        return {};
    }
    return file;
}

bool WriteKept(const KeptFile& file) {
    const std::string path = FirstQuestionnairePageWindow::KeptAnswersPath();
    // No answers are stored as no file, which ReadKept reads back as an empty list. A deletion
    // that fails is logged and still returns true.
    if (file.Answers.empty()) {
        RemoveKeptFile(path);
        return true;
    }
    const std::string text = platform::formats::Json::ToJson(file);
    const bool written = FileIOManagerBase().Write(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) Log::Error("Questionnaire: the answers cannot be kept in {}", path);
    return written;
}

// Keeps the answers for a resend; a newer answer to the same questionnaire replaces the older.
void KeepAnswers(const QuestionnaireData& data) {
    KeptFile file = ReadKept();
    // Older entries for this questionnaire go first, so one id has one entry and the new one lands
    // at the end.
    std::erase_if(file.Answers, [&](const KeptAnswer& a) { return a.QuestionId == data.QuestionId; });
    file.Answers.push_back(ToKept(data));
    // The newest entry is at the back, so the surplus is cut from the front: with 17 entries, 17 -
    // 16 = 1 is dropped, the oldest one.
    if (file.Answers.size() > MaxKeptAnswers)
        file.Answers.erase(
            file.Answers.begin(),
            file.Answers.begin() + static_cast<std::ptrdiff_t>(file.Answers.size() - MaxKeptAnswers));
    if (WriteKept(file))
        Log::Warning("Questionnaire {}: the answers were not sent; they are kept for the next start",
                     data.QuestionId);
}

void ForgetKept(std::int32_t questionId) {
    KeptFile file = ReadKept();
    const std::size_t before = file.Answers.size();
    std::erase_if(file.Answers, [&](const KeptAnswer& a) { return a.QuestionId == questionId; });
    // Written only when something was removed, which spares the disk a write when nothing was kept
    // for this id.
    if (file.Answers.size() != before) WriteKept(file);
}

// One failed resend more for the kept answers of that questionnaire; past the limit they go.
void CountFailedResend(std::int32_t questionId) {
    KeptFile file = ReadKept();
    for (auto it = file.Answers.begin(); it != file.Answers.end(); ++it) {
        if (it->QuestionId != questionId) continue;
        // The increment comes first, so this failure counts: with a limit of 3, say, the third
        // failure drops the entry. The iterator is not used after the erase, since the function
        // writes and returns.
        if (++it->Attempts >= FirstQuestionnairePageWindow::MaxResendAttempts) {
            Log::Error("Questionnaire {}: the kept answers were refused {} times; they are dropped",
                       questionId, it->Attempts);
            file.Answers.erase(it);
        }
        WriteKept(file);
        return;
    }
}

// Sends the first entry and calls itself from the answer with the rest, so the requests of one
// chain do not overlap and a refused entry does not hold back the ones after it. When the list is
// empty, or no API client exists, done runs and the chain ends.
void ResendNext(std::vector<QuestionnaireData> pending, std::function<void()> done) {
    ApiManager* api = ApiManager::Instance();
    if (pending.empty() || !api) {
        if (!pending.empty())
            Log::Error("Questionnaire: no API client to send the kept answers; they stay kept");
        if (done) done();
        return;
    }
    QuestionnaireData next = std::move(pending.front());
    pending.erase(pending.begin());
    const std::int32_t id = next.QuestionId;
    // Both callbacks hold the same list and the same done function, and the one that runs moves
    // them into the next call.
    auto rest = std::make_shared<std::vector<QuestionnaireData>>(std::move(pending));
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    api->RequestAnswerQuestionnaire(
        next,
        [id, rest, finish] {
            Log::Info("Questionnaire {}: the kept answers were sent", id);
            ForgetKept(id);
            ResendNext(std::move(*rest), std::move(*finish));
        },
        [id, rest, finish] {
            CountFailedResend(id);
            ResendNext(std::move(*rest), std::move(*finish));
        });
}

// What a fetch shares with its API callbacks. The routine's frame owns the guard; once the
// routine ends or is stopped the late callbacks find it gone and do nothing.
struct FetchState {
    bool Done = false;
    std::function<void(std::optional<QuestionnaireData>)> Callback;

    // The first outcome wins: a second call, or one made from inside the callback, finds Done
    // already set and returns.
    void Finish(std::optional<QuestionnaireData> received) {
        if (Done) return;
        Done = true;
        if (Callback) Callback(std::move(received));
    }
};

}  // namespace

void FirstQuestionnairePageWindow::Describe(platform::scene::Schema<FirstQuestionnairePageWindow>& s) {
    s.Asset("img_questionnaire_avatar_normal", &FirstQuestionnairePageWindow::img_questionnaire_avatar_normal)
        .Asset("img_questionnaire_avatar_smile",
               &FirstQuestionnairePageWindow::img_questionnaire_avatar_smile)
        .Ref("m_CharacterImage", &FirstQuestionnairePageWindow::m_CharacterImage)
        .Ref("m_StartText", &FirstQuestionnairePageWindow::m_StartText)
        .Ref("m_EndText", &FirstQuestionnairePageWindow::m_EndText)
        .Ref("m_Page", &FirstQuestionnairePageWindow::m_Page)
        .Ref("m_PageManager", &FirstQuestionnairePageWindow::m_PageManager)
        .Method("OnClickNext", &FirstQuestionnairePageWindow::OnClickNext)
        .Method("OnClickLeft", &FirstQuestionnairePageWindow::OnClickLeft)
        .Method("OnClickRight", &FirstQuestionnairePageWindow::OnClickRight)
        .Method("UpdateChangeToggle", &FirstQuestionnairePageWindow::UpdateChangeToggle);
}

// Opening

void FirstQuestionnairePageWindow::Open() {
    TRUIWindow::Open();
    SetRefResolutionNewForWindow();
    // The page does not wait for this fade: the callback is empty, and Update may show the intro
    // while the canvas is still fading in.
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvas(true, [] {});
    state = State::Idle;
}

void FirstQuestionnairePageWindow::Resume() {
    TRUIWindow::Resume();
    SetRefResolutionNewForWindow();
}

void FirstQuestionnairePageWindow::Init() {
    state = State::Idle;
    // -1 stands for the intro; 0 is the first question page.
    pageIndex = -1;
    // Done once: should Init run again, a second FindChildren would add the click listeners twice.
    if (!m_childrenFound) FindChildren();
    SetFixedLabels();
    UpdatePageNavigation(0, 0);
    HideAllContent();
}

void FirstQuestionnairePageWindow::ExecuteAfterOneFrame() {
    TRUIWindow::ExecuteAfterOneFrame();
    const std::optional<std::any> value = Data().GetItem(KeyQuestionnaireResponse);
    if (!value) return;
    // any_cast matches the exact type, so the opener has to store a shared_ptr to
    // QuestionnaireData. The object is shared, not copied: the answers are written into the
    // opener's own.
    if (const auto* held = std::any_cast<std::shared_ptr<QuestionnaireData>>(&*value); held && *held)
        questionnaire = *held;
    else
        Log::Error("FirstQuestionnairePage: \"{}\" holds no questionnaire", KeyQuestionnaireResponse);
}

void FirstQuestionnairePageWindow::FindChildren() {
    m_childrenFound = true;
    Transform& root = GetTransform();
    auto find = [&](const char* path) {
        Transform* t = root.Find(path);
        if (!t) Log::Error("FirstQuestionnairePage: {} has no child \"{}\"", GetGameObject().Name(), path);
        return platform::Ref<Transform>(t);
    };
    m_NextButton = find("SafeArea/Lower/NextButton");
    m_BackButton = find("SafeArea/Upper/BackButton");
    m_SkipButton = find("SafeArea/Upper/SkipButton");
    m_MainText = find("SafeArea/Middle/MainText");
    m_InputField = find("SafeArea/Middle/InputField");
    m_OptionList = find("SafeArea/Middle/Scroll View");
    if (m_OptionList) {
        m_ListManager = platform::Ref<ListManager>(m_OptionList->GetGameObject().GetComponent<ListManager>());
        if (m_ListManager)
            m_ListManager->Init();
        else
            Log::Error("FirstQuestionnairePage: the option list has no ListManager");
    }
    platform::Ref<FirstQuestionnairePageWindow> self(this);
    // Takes the handler as a member pointer so that one lambda serves the three buttons. The
    // listener goes through the Ref, so a tap after the page is gone does nothing.
    auto bind = [&](const platform::Ref<Transform>& t, void (FirstQuestionnairePageWindow::*method)()) {
        auto* button = t ? t->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
        if (!button) return;
        button->OnClick.Add([self, method] {
            if (self) (self.Get()->*method)();
        });
    };
    bind(m_NextButton, &FirstQuestionnairePageWindow::OnClickNext);
    bind(m_BackButton, &FirstQuestionnairePageWindow::OnClickLeft);
    bind(m_SkipButton, &FirstQuestionnairePageWindow::OnClickRight);
    if (auto* field =
            m_InputField ? m_InputField->GetGameObject().GetComponent<platform::ui::InputField>() : nullptr)
        field->OnValueChanged.Add([self](const std::string&) {
            if (self) self->UpdateChangeToggle();
        });
}

void FirstQuestionnairePageWindow::SetFixedLabels() {
    SetChildText(m_NextButton.Get(), "label", "COMMON_NEXT_BUTTON");
    SetChildText(&GetTransform(), "EndText", "GSD19_END_MESSAGE");
}

void FirstQuestionnairePageWindow::SetChildText(Transform* parent, const std::string& child,
                                                const std::string& key) {
    if (!parent) return;
    // The first descendant with this name wins, so later ones of the same name stay untouched; no
    // match changes nothing.
    for (auto* text : parent->GetGameObject().GetComponentsInChildren<platform::ui::Text>(true))
        if (text->GetGameObject().Name() == child) {
            text->SetContent(Localised(key));
            return;
        }
}

void FirstQuestionnairePageWindow::SetOwnText(Transform* t, const std::string& key) {
    if (auto* text = t ? t->GetGameObject().GetComponent<platform::ui::Text>() : nullptr)
        text->SetContent(key.empty() ? std::string() : Localised(key));
}

// The frame step

void FirstQuestionnairePageWindow::Update() {
    // One case runs per frame, so a state set here takes effect on the next one.
    switch (state) {
        case State::Idle:
            if (questionnaire) state = State::Init;
            break;
        case State::Init:
            if (!questionnaire) {
                state = State::End;
            } else if (questionnaire->Pages.empty()) {
                // Nothing to ask: the questionnaire is answered as it is.
                StartSend(false, 0);
            } else if (pageIndex < static_cast<int>(questionnaire->Pages.size())) {
                // After Init() pageIndex is -1, so this shows the intro. The test above casts the
                // size to int, since -1 compared with an unsigned size would become a huge number
                // and end the page at once.
                ShowPage(pageIndex);
                state = State::Wait;
            } else {
                state = State::End;
            }
            break;
        case State::Wait: break;
        case State::Next: {
            // Stored before the index moves, as StoreAnswers reads the controls of the page still
            // shown; on the intro, -1, it does nothing. With 3 pages the index runs -1, 0, 1, 2,
            // and the step to 3 starts the send with 3 answered pages.
            StoreAnswers(pageIndex);
            ++pageIndex;
            const int count = static_cast<int>(questionnaire->Pages.size());
            if (pageIndex < count) {
                ShowPage(pageIndex);
                state = State::Wait;
            } else {
                StartSend(false, count);
            }
            break;
        }
        case State::Back:
            // Going back keeps what was entered, ready for when the page is shown again. From page
            // index 0 the step leads to the intro at -1.
            StoreAnswers(pageIndex);
            pageIndex = std::max(pageIndex - 1, -1);
            ShowPage(pageIndex);
            state = State::Wait;
            break;
        // This time counts towards the end message, which is already on screen while sending: a
        // send longer than EndMessageSeconds lets the page end on its first EndMsg frame.
        case State::Send: endTimer += platform::loop::Time::DeltaTime(); break;
        case State::EndMsg:
            endTimer += platform::loop::Time::DeltaTime();
            if (endTimer >= EndMessageSeconds || platform::loop::Input::GetMouseButton(0)) state = State::End;
            break;
        case State::End: EndPage(); break;
        case State::None: break;
    }
}

void FirstQuestionnairePageWindow::StartSend(bool skip, int answeredPages) {
    // Set before the routine starts, because its callback moves on to EndMsg only from Send, and
    // the routine can finish without waiting when there is no API client.
    state = State::Send;
    questionnaire->IsSkip = skip;
    questionnaire->AnsweredPageCount = answeredPages;
    platform::Ref<FirstQuestionnairePageWindow> self(this);
    // The result is ignored here: the user sees the end message either way, and
    // SendAnswerQuestionnaire deals with answers that did not get through.
    StartRoutine(SendAnswerQuestionnaire(questionnaire, [self](bool) {
        if (self && self->state == State::Send) self->state = State::EndMsg;
    }));
    ShowEndMessage();
}

void FirstQuestionnairePageWindow::EndPage() {
    // Leaves End at once, so Update does not begin the fade again on the following frames.
    state = State::None;
    platform::Ref<FirstQuestionnairePageWindow> self(this);
    UIManager::FadeCanvasThen(false, [self] {
        if (self && self->GetGameObject().ActiveSelf()) self->Hide();
    });
}

// The controls

void FirstQuestionnairePageWindow::OnClickNext() {
    // Leaving Wait also takes the control out of play: a second tap before Update runs finds Next
    // and does not skip a page.
    if (state == State::Wait) state = State::Next;
}

void FirstQuestionnairePageWindow::OnClickLeft() {
    if (state == State::Wait && pageIndex >= 0) state = State::Back;
}

void FirstQuestionnairePageWindow::OnClickRight() {
    if (state != State::Wait || !questionnaire) return;
    // The pages before the shown one carry answers; the shown page's are not stored.
    StartSend(true, std::max(pageIndex, 0));
}

// Pages

QuestionnairePage* FirstQuestionnairePageWindow::ShownPage() {
    if (!questionnaire || pageIndex < 0 || pageIndex >= static_cast<int>(questionnaire->Pages.size()))
        return nullptr;
    return &questionnaire->Pages[static_cast<std::size_t>(pageIndex)];
}

void FirstQuestionnairePageWindow::ShowPage(int index) {
    HideAllContent();
    const int count = questionnaire ? static_cast<int>(questionnaire->Pages.size()) : 0;
    // 0 marks the intro for the navigation; a question page brings its own PageNo from the data,
    // counted from 1, not its index.
    int pageNo = 0;
    if (index < 0) {
        ShowIntro();
    } else if (index < count) {
        const QuestionnairePage& page = questionnaire->Pages[static_cast<std::size_t>(index)];
        if (page.PageType == FreeTextPage)
            ShowFreeTextPage(page);
        else if (page.PageType == SingleChoicePage || page.PageType == MultipleChoicePage)
            ShowChoicePage(page);
        else
            Log::Warning(
                "FirstQuestionnairePage: page {} of questionnaire {} has the type {}, which shows nothing",
                page.PageNo, questionnaire->QuestionId, page.PageType);
        pageNo = page.PageNo;
    }
    // Comes last: it judges the next button by the toggles just filled in, and brings back the
    // buttons that HideAllContent hid.
    UpdatePageNavigation(pageNo, count);
}

void FirstQuestionnairePageWindow::ShowIntro() {
    if (m_CharacterImage) {
        m_CharacterImage->SetSprite(img_questionnaire_avatar_normal);
        Show(&m_CharacterImage->GetTransform(), true);
    }
    Show(m_StartText.Get(), true);
}

void FirstQuestionnairePageWindow::ShowChoicePage(const QuestionnairePage& page) {
    SetOwnText(m_MainText.Get(), page.TextKeys.empty() ? std::string() : page.TextKeys.front());
    Show(m_MainText.Get(), true);
    Show(m_OptionList.Get(), true);
    if (!m_ListManager) return;
    // The question takes one text, so 5 texts make 4 options; a page without texts gives -1,
    // raised to 0.
    const int options = std::max(static_cast<int>(page.TextKeys.size()) - 1, 0);
    m_ListManager->SetCount(options);
    for (int i = 1; i <= options; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Option i sits in row i - 1. A page not answered yet may have fewer flags than texts, so
        // a missing flag is read as off.
        m_ListManager->SetItem(i - 1, page.PageType, page.PageParam, page.IsAnswerRequired, page.TextKeys[at],
                               at < page.Answers.size() && page.Answers[at]);
    }
    ListenToAnswers();
}

void FirstQuestionnairePageWindow::ShowFreeTextPage(const QuestionnairePage& page) {
    SetOwnText(m_MainText.Get(), page.TextKeys.empty() ? std::string() : page.TextKeys.front());
    Show(m_MainText.Get(), true);
    Show(m_InputField.Get(), true);
    if (!m_InputField) return;
    // Without an earlier answer the field is emptied, or it would still show the text typed on
    // another page.
    const std::string shown = page.FreeText.value_or("");
    if (auto* field = m_InputField->GetGameObject().GetComponent<platform::ui::InputField>())
        field->SetTextWithoutNotify(shown);
    else if (Transform* t = m_InputField->Find("Text"))
        if (auto* text = t->GetGameObject().GetComponent<platform::ui::Text>()) text->SetContent(shown);
}

// Each answer toggle re-evaluates the next button when it changes; rows are copies kept between
// pages, so each toggle is listened to once.
void FirstQuestionnairePageWindow::ListenToAnswers() {
    if (!m_ListManager) return;
    std::erase_if(m_listenedToggles, [](const platform::Ref<platform::ui::Toggle>& t) { return !t; });
    platform::Ref<FirstQuestionnairePageWindow> self(this);
    for (const auto& row : m_ListManager->Items()) {
        if (!row) continue;
        for (auto* toggle : row->GetComponentsInChildren<platform::ui::Toggle>(true)) {
            const bool listened = std::any_of(m_listenedToggles.begin(), m_listenedToggles.end(),
                                              [&](const auto& t) { return t.Get() == toggle; });
            if (listened) continue;
            m_listenedToggles.emplace_back(toggle);
            // ShowPage fills the rows before the state returns to Wait, so the changes it causes
            // are not evaluated on a half-filled page.
            toggle->OnValueChanged.Add([self](bool) {
                if (self && self->state == State::Wait) self->UpdateChangeToggle();
            });
        }
    }
}

void FirstQuestionnairePageWindow::StoreAnswers(int index) {
    // The range test makes the intro and an index past the end do nothing; a page of an unknown
    // type stores nothing either.
    if (!questionnaire || index < 0 || index >= static_cast<int>(questionnaire->Pages.size())) return;
    QuestionnairePage& page = questionnaire->Pages[static_cast<std::size_t>(index)];
    if (page.PageType == SingleChoicePage || page.PageType == MultipleChoicePage)
        StoreChoiceAnswers(page);
    else if (page.PageType == FreeTextPage)
        StoreFreeText(page);
}

void FirstQuestionnairePageWindow::StoreChoiceAnswers(QuestionnairePage& page) {
    // Answers grows to one flag per text, question included, so the loop below can write each
    // option: flag 2 comes from row 1. Without a list manager each option is stored as off.
    if (page.Answers.size() < page.TextKeys.size()) page.Answers.resize(page.TextKeys.size(), false);
    for (std::size_t i = 1; i < page.TextKeys.size(); ++i)
        page.Answers[i] = m_ListManager && m_ListManager->GetFlag(static_cast<int>(i) - 1, page.PageType);
}

void FirstQuestionnairePageWindow::StoreFreeText(QuestionnairePage& page) {
    if (!m_InputField) return;
    if (auto* field = m_InputField->GetGameObject().GetComponent<platform::ui::InputField>()) {
        page.FreeText = field->Text();
    } else if (Transform* t = m_InputField->Find("Text")) {
        if (auto* text = t->GetGameObject().GetComponent<platform::ui::Text>())
            page.FreeText = text->Content();
    }
}

// Navigation

void FirstQuestionnairePageWindow::UpdatePageNavigation(int pageNo, int count) {
    if (count == 0) {
        for (Transform* t : {m_Page.Get(), m_NextButton.Get(), m_BackButton.Get(), m_SkipButton.Get()})
            Show(t, false);
        return;
    }
    Show(m_Page.Get(), pageNo > 0);
    if (pageNo > 0 && m_PageManager) {
        m_PageManager->SetCount(count);
        m_PageManager->SetPage(pageNo - 1);
    }
    Show(m_NextButton.Get(), true);
    // With 3 pages: the intro, 0, has Start and no Back; page 1 has Next and no Back; page 2 has
    // Next and Back; page 3 has Finish and Back.
    Show(m_BackButton.Get(), pageNo > 1);
    const char* label = pageNo == 0      ? "COMMON_START_BUTTON"
                        : pageNo < count ? "COMMON_NEXT_BUTTON"
                                         : "COMMON_FINISH_BUTTON";
    SetChildText(m_NextButton.Get(), "label", label);
    UpdateChangeToggle();
    // Questionnaire 1 gets no Skip button; others may be skipped from the intro on.
    Show(m_SkipButton.Get(), !questionnaire || questionnaire->QuestionId != 1);
}

void FirstQuestionnairePageWindow::UpdateChangeToggle() {
    auto* button =
        m_NextButton ? m_NextButton->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
    if (!button) return;
    const bool on = CanGoNext();
    button->SetInteractable(on);
    if (auto* text = m_NextButton->GetGameObject().GetComponentInChildren<platform::ui::Text>(true)) {
        // Only the alpha follows the button state, so the label keeps its own colour.
        platform::render::Color color = text->GetColor();
        color.a = (on ? button->NormalColor() : button->DisabledColor()).a;
        text->SetColor(color);
    }
}

// Decides whether the shown page allows the next step. A missing group component counts as no
// restriction, so a template without one does not trap the user. The intro, free text, an optional
// single choice and unknown types let the user go on; multiple choice leaves the decision to
// CheckGroupItem, with the required flag and PageParam.
bool FirstQuestionnairePageWindow::CanGoNext() {
    const QuestionnairePage* page = ShownPage();
    if (!page) return true;
    if (page->PageType == MultipleChoicePage) {
        auto* group = m_OptionList ? m_OptionList->GetGameObject().GetComponent<CheckGroupItem>() : nullptr;
        return !group || group->UpdateParam(page->IsAnswerRequired, page->PageParam);
    }
    if (page->PageType == SingleChoicePage && page->IsAnswerRequired) {
        auto* group =
            m_OptionList ? m_OptionList->GetGameObject().GetComponent<platform::ui::ToggleGroup>() : nullptr;
        return !group || group->AnyTogglesOn();
    }
    return true;
}

void FirstQuestionnairePageWindow::ShowEndMessage() {
    UpdatePageNavigation(0, 0);
    HideAllContent();
    if (m_CharacterImage) {
        m_CharacterImage->SetSprite(img_questionnaire_avatar_smile);
        Show(&m_CharacterImage->GetTransform(), true);
    }
    Show(m_EndText.Get(), true);
    endTimer = 0;
}

void FirstQuestionnairePageWindow::HideAllContent() {
    if (m_CharacterImage) Show(&m_CharacterImage->GetTransform(), false);
    for (Transform* t : {m_StartText.Get(), m_EndText.Get(), m_NextButton.Get(), m_BackButton.Get(),
                         m_SkipButton.Get(), m_MainText.Get(), m_InputField.Get(), m_OptionList.Get()})
        Show(t, false);
}

void FirstQuestionnairePageWindow::Show(Transform* t, bool on) {
    if (t) t->GetGameObject().SetActive(on);
}

// Fetching and sending

platform::routine::Routine FirstQuestionnairePageWindow::SendGetQuestionnaire(
    int questionId, std::function<void(std::optional<QuestionnaireData>)> callback) {
    // The routine holds the state and the API callbacks hold it weakly, so stopping the routine is
    // enough to silence a late answer.
    auto state = std::make_shared<FetchState>();
    state->Callback = std::move(callback);
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        platform::log::Log::Error("Questionnaire {} cannot be fetched: no API manager", questionId);
        state->Finish(std::nullopt);
        co_return;
    }
    ScopedLoading guard{platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Gauge))};
    const std::weak_ptr<FetchState> weak = state;
    api->RequestGetQuestionnaire(
        questionId,
        [weak](std::optional<QuestionnaireData> received) {
            if (auto live = weak.lock()) live->Finish(std::move(received));
        },
        [weak, questionId] {
            platform::log::Log::Warning("Questionnaire {} was not fetched", questionId);
            if (auto live = weak.lock()) live->Finish(std::nullopt);
        });
    // The raw pointer stays good because the routine's frame holds the shared state while it
    // waits.
    co_yield platform::routine::Wait::Until([live = state.get()] { return live->Done; });
}

// Sends the answers and reports through the callback whether they got through. On failure, or
// without an API client, KeepAnswers runs before the callback does. The data comes by value as a
// shared_ptr, because the routine goes on after the call has returned and needs it again after the
// wait.
platform::routine::Routine FirstQuestionnairePageWindow::SendAnswerQuestionnaire(
    std::shared_ptr<QuestionnaireData> data, std::function<void(bool sent)> callback) {
    if (!data) {
        Log::Error("Questionnaire: no answers to send");
        if (callback) callback(false);
        co_return;
    }
    ApiManager* api = ApiManager::Instance();
    if (!api) {
        Log::Error("Questionnaire {}: no API client to send the answers", data->QuestionId);
        KeepAnswers(*data);
        if (callback) callback(false);
        co_return;
    }
    ScopedLoading guard{platform::Ref<TRUIBase>(ModalFacade::ShowLoading(true, LoadingStyle::Gauge))};
    // Empty until one of the callbacks answers. They share ownership, so an answer after the
    // routine has been stopped still has a place to write.
    auto outcome = std::make_shared<std::optional<bool>>();
    api->RequestAnswerQuestionnaire(
        *data, [outcome] { *outcome = true; }, [outcome] { *outcome = false; });
    co_yield Wait::Until([o = outcome.get()] { return o->has_value(); });
    const bool sent = **outcome;
    if (sent)
        ForgetKept(data->QuestionId);  // an older answer kept for it is out of date now
    else
        KeepAnswers(*data);
    if (callback) callback(sent);
}

std::string FirstQuestionnairePageWindow::KeptAnswersPath() {
    return FileUtil::CombinePath({UserDataManager::UserDataRootPath(), KeptAnswersFileName});
}

std::vector<QuestionnaireData> FirstQuestionnairePageWindow::KeptAnswers() {
    std::vector<QuestionnaireData> out;
    // The temporary from ReadKept lives for the whole loop because its member is named directly.
    for (const KeptAnswer& kept : ReadKept().Answers) out.push_back(FromKept(kept));
    return out;
}

void FirstQuestionnairePageWindow::ResendKeptAnswers(std::function<void()> done) {
    // The list is read once at the start, oldest entry first, so answers kept while the chain runs
    // wait for a later call.
    ResendNext(KeptAnswers(), std::move(done));
}

}  // namespace game
