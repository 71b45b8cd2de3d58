// The picture displays that load from the network, against the stand-in object store over
// loopback: one download per URL, pictures from the cache in the same call, the customer-key
// headers of file records, a display gone before its picture, a picture that never comes, and
// the frame that waits on the display; the graphic that draws nothing but takes taps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "data/DownloadManager.h"
#include "platform/formats/Base64.h"
#include "platform/net/ITransport.h"
#include "platform/render/ImageCodec.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "tools/standin/StandinServer.h"
#include "ui/InvisibleImage.h"
#include "ui/MaskImageDownloader.h"
#include "ui/RawImageDownloader.h"

namespace game {
namespace {

// The key is 32 characters used as raw bytes: the header test expects their Base64 form, with no
// hex decoding first. 32 bytes is the 256-bit length that customer-provided keys have.
const std::string kKey = "0123456789abcdef0123456789abcdef";
// The file-record test expects these three headers together for a record with a key, and none of
// them for a record without one.
const char* const kKeyHeaders[] = {"x-amz-server-side-encryption-customer-algorithm",
                                   "x-amz-server-side-encryption-customer-key",
                                   "x-amz-server-side-encryption-customer-key-MD5"};

// The width is what tells pictures apart: each test stores its pictures with different widths and
// reads ShownWidth back. The pixel count must match the size, so a width of 3 gives 3 x 2 = 6
// pixels. If encoding fails the result is an empty string, with no failure recorded here.
std::string PngOfWidth(int width) {
    platform::render::RgbaImage image{width, 2, {}};
    image.Pixels.assign(static_cast<std::size_t>(width) * 2, {200, 40, 40, 255});
    auto png = platform::render::ImageCodec::EncodePng(image);
    return png ? std::string(png->begin(), png->end()) : std::string();
}

// What a display's callbacks reported, shared with the callbacks so it outlives the display.
struct Reports {
    std::vector<bool> Calls;
    RawImageDownloader::LoadedCallback Callback() {
        // The callback holds a pointer to this object, so a Reports must stay where it is until
        // its last callback has run. The list records both how many callbacks came and whether
        // each said the picture arrived.
        return [this](bool arrived) { Calls.push_back(arrived); };
    }
};

class DownloadedImagesTest : public testing::GameTestEngine {
protected:
    // The server starts before anything asks for its base URL, and loopback must be allowed before
    // the first request. The manager gets one frame before the test body begins.
    void SetUp() override {
        GameTestEngine::SetUp();
        ASSERT_TRUE(Server.Start().Ok());
        platform::net::ITransport::AllowInsecureLoopback = true;
        CreateObject("GlobalScene").AddComponent<DownloadManager>();
        Step();
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }
    std::string Url(const std::string& name) const { return Server.BaseUrl() + "/store/" + name; }
    // Url and Fetches use the same name under "/store/", so one name links the stored object, its
    // address and its request count. An empty key stores the object open.
    void Put(const std::string& name, int width, const std::string& key = {}) {
        Server.WithStore([&](standin::ObjectStore& s) { s.Put(name, PngOfWidth(width), key); });
    }
    // This counts what reached the server, not callbacks, so a picture served from the cache does
    // not raise it.
    std::size_t Fetches(const std::string& name) const { return Server.Requests("/store/" + name).size(); }
    RawImageDownloader& Display(const std::string& name = "Picture") {
        return CreateObject(name, true).AddComponent<RawImageDownloader>();
    }
    // A frame image of the given colour waiting on the display.
    MaskImageDownloader& Frame(RawImageDownloader& display, platform::render::Color color = {1, 1, 1, 1}) {
        // The colour is set before the mask component is added, because the frame must be
        // transparent from then on; setting it afterwards would bring the alpha of 1 back. The
        // mask gets its display last, so LoadImage may be called only on the finished frame.
        auto& frame = CreateObject("Frame", true);
        frame.AddComponent<platform::ui::Image>().SetColor(color);
        auto& mask = frame.AddComponent<MaskImageDownloader>();
        mask.Image = platform::Ref<RawImageDownloader>(&display);
        return mask;
    }
    static int ShownWidth(const RawImageDownloader& display) {
        // Without a texture the width is 0, which no stored picture here has.
        return display.Texture() ? display.Texture()->Width() : 0;
    }

    standin::StandinServer Server;
};

TEST_F(DownloadedImagesTest, AUrlIsFetchedOnceAndShownAtOnceAfterwards) {
    Put("face.png", 3);
    RawImageDownloader& display = Display();
    EXPECT_FALSE(display.Enabled()) << "nothing is drawn before the picture";
    Reports reports;
    display.LoadImage(Url("face.png"), reports.Callback());
    // A picture that needs the network does not call back inside LoadImage. The two later loads
    // do, which is how the test tells a fetch from a picture already held.
    EXPECT_TRUE(reports.Calls.empty());
    ASSERT_TRUE(Pump([&] { return !reports.Calls.empty(); }));
    EXPECT_EQ(reports.Calls, std::vector<bool>{true});
    EXPECT_TRUE(display.Enabled());
    EXPECT_EQ(ShownWidth(display), 3);
    EXPECT_EQ(display.LoadedUrl(), Url("face.png"));

    display.LoadImage(Url("face.png"), reports.Callback());
    EXPECT_EQ(reports.Calls.size(), 2u) << "the same URL calls back in the same call";
    // Another display finds the picture in the download manager's cache, in the same call too.
    RawImageDownloader& other = Display("Other");
    other.LoadImage(Url("face.png"), reports.Callback());
    EXPECT_EQ(reports.Calls.size(), 3u);
    EXPECT_TRUE(other.Enabled());
    EXPECT_EQ(ShownWidth(other), 3);
    // A stray second request would need time to reach the server, so a few frames pass before the
    // requests are counted.
    Frames(3);
    EXPECT_EQ(Fetches("face.png"), 1u);
}

TEST_F(DownloadedImagesTest, NoUrlOrNoRecordChangesNothingAndCallsNothing) {
    RawImageDownloader& display = Display();
    MaskImageDownloader& mask = Frame(display);
    Reports reports;
    display.LoadImage(std::string(), reports.Callback());
    // The cast names the file-record overload, so a missing record is tested beside an empty URL,
    // on the display and then on the frame.
    display.LoadImage(static_cast<const DownloadFileInfo*>(nullptr), reports.Callback());
    mask.LoadImage(std::string(), reports.Callback());
    mask.LoadImage(static_cast<const DownloadFileInfo*>(nullptr), reports.Callback());
    Frames(5);
    EXPECT_TRUE(reports.Calls.empty());
    EXPECT_FALSE(display.Enabled());
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 0.0f);
    // With no path given, this looks at all requests, so it also rules out a request to some
    // unexpected address.
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(DownloadedImagesTest, AFileRecordSendsItsKeyHeadersOnlyWhenItHasAKey) {
    Put("open.png", 4);
    Put("locked.png", 5, kKey);
    struct Case {
        const char* Object;
        std::string Key;
        int Width;
    } cases[] = {{"open.png", "", 4}, {"locked.png", kKey, 5}};
    // Each case has its own display and Reports. Its callbacks have both run before the iteration
    // ends, the first awaited by Pump and the second made inside the call, so none is left holding
    // a Reports that has gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Object);
        DownloadFileInfo record;
        record.Url = Url(c.Object);
        record.EncryptionKey = c.Key;
        RawImageDownloader& display = Display(c.Object);
        Reports reports;
        display.LoadImage(&record, reports.Callback());
        ASSERT_TRUE(Pump([&] { return !reports.Calls.empty(); }));
        EXPECT_EQ(reports.Calls, std::vector<bool>{true});
        EXPECT_EQ(ShownWidth(display), c.Width);
        EXPECT_EQ(display.LoadedUrl(), record.Url);
        const auto sent = Server.Requests("/store/" + std::string(c.Object));
        ASSERT_EQ(sent.size(), 1u);
        // The test is two-sided: "open.png" must be sent without the headers and "locked.png" with
        // them. A key header on an open object fails just as a missing one does.
        for (const char* header : kKeyHeaders) EXPECT_EQ(sent[0].HasHeader(header), !c.Key.empty()) << header;
        if (!c.Key.empty()) {
            EXPECT_EQ(sent[0].Header("x-amz-server-side-encryption-customer-key"),
                      platform::formats::Base64::Encode(c.Key));
        }
        display.LoadImage(&record, reports.Callback());
        EXPECT_EQ(reports.Calls.size(), 2u) << "the record's URL is shown already";
    }
}

TEST_F(DownloadedImagesTest, ADisplayGoneBeforeItsPictureStillCallsBack) {
    Put("slow.png", 3);
    standin::ScriptedReply slow;
    // The reply is held back for 300 ms, so the display can be destroyed while its picture is
    // still on the way.
    slow.DelayMs = 300;
    Server.Script("/store/slow.png", slow);
    RawImageDownloader& display = Display();
    Reports reports;
    display.LoadImage(Url("slow.png"), reports.Callback());
    Step();
    // The object goes at once, not at the end of a frame, and the display reference must not be
    // used after this line.
    platform::scene::World::Current().DestroyImmediate(display.GetGameObject());
    ASSERT_TRUE(Pump([&] { return !reports.Calls.empty(); }));
    // True means that the download arrived, not that something shows it. A caller waiting on the
    // callback is therefore released even though the display has gone.
    EXPECT_EQ(reports.Calls, std::vector<bool>{true});
    Frames(3);
    EXPECT_EQ(Fetches("slow.png"), 1u);
}

// A later request wins: the picture asked for first, arriving last, does not replace it.
TEST_F(DownloadedImagesTest, AnOlderPictureArrivingLastIsNotShownOverTheNewerOne) {
    Put("first.png", 3);
    Put("second.png", 6);
    standin::ScriptedReply slow;
    // With the first reply held for 400 ms, the request order is first, second and the arrival
    // order is second, first.
    slow.DelayMs = 400;
    Server.Script("/store/first.png", slow);
    RawImageDownloader& display = Display();
    Reports reports;
    display.LoadImage(Url("first.png"), reports.Callback());
    display.LoadImage(Url("second.png"), reports.Callback());
    // Both callbacks are awaited, so the checks run after the late picture has landed. Both report
    // true, yet the width stays 6 and not 3: the older picture has arrived but is not shown.
    ASSERT_TRUE(Pump([&] { return reports.Calls.size() == 2; }));
    EXPECT_EQ(reports.Calls, (std::vector<bool>{true, true}));
    EXPECT_EQ(ShownWidth(display), 6);
    EXPECT_EQ(display.LoadedUrl(), Url("second.png"));
}

// The frame follows what the display shows: the older picture arriving last does not count as loaded
// for the frame, so a later request for it goes through the display instead of lighting the frame
// over the other picture.
TEST_F(DownloadedImagesTest, AnOlderPictureArrivingLastIsNotTakenAsLoadedByTheFrame) {
    Put("first.png", 3);
    Put("second.png", 6);
    standin::ScriptedReply slow;
    slow.DelayMs = 400;
    Server.Script("/store/first.png", slow);
    RawImageDownloader& display = Display();
    MaskImageDownloader& mask = Frame(display);
    Reports reports;
    mask.LoadImage(Url("first.png"), reports.Callback());
    mask.LoadImage(Url("second.png"), reports.Callback());
    ASSERT_TRUE(Pump([&] { return reports.Calls.size() == 2; }));
    EXPECT_EQ(mask.LoadedUrl(), Url("second.png"));
    EXPECT_EQ(display.LoadedUrl(), Url("second.png"));

    // The alpha is put back to 0 by hand, so the 1 found at the end can only come from the load
    // that follows.
    mask.MaskImage()->SetColor({1, 1, 1, 0});
    mask.LoadImage(Url("first.png"), reports.Callback());
    // The width is checked together with the callback. If the frame had counted the first picture
    // as loaded, it would have answered at once with the display still at width 6.
    ASSERT_TRUE(Pump([&] { return reports.Calls.size() == 3; }));
    EXPECT_EQ(ShownWidth(display), 3) << "the frame is lit over the picture it waited for";
    EXPECT_EQ(mask.LoadedUrl(), Url("first.png"));
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 1.0f);
}

// A picture that does not come after its retries is reported, so nothing waits for it for ever.
TEST_F(DownloadedImagesTest, APictureThatNeverComesIsReportedAfterSixAttempts) {
    RawImageDownloader& display = Display();
    MaskImageDownloader& mask = Frame(display);
    Reports reports;
    // Nothing was stored under this name, so the attempts cannot succeed. One LoadImage makes six
    // requests but gives a single callback, with false, after the last.
    mask.LoadImage(Url("missing.png"), reports.Callback());
    ASSERT_TRUE(Pump([&] { return !reports.Calls.empty(); }, 20));
    EXPECT_EQ(reports.Calls, std::vector<bool>{false});
    EXPECT_EQ(Fetches("missing.png"), 6u);
    EXPECT_FALSE(display.Enabled());
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 0.0f) << "the frame stays transparent";
    // A failed URL is not remembered as loaded, so a later request for it is not answered as if
    // its picture were there.
    EXPECT_TRUE(mask.LoadedUrl().empty());
    EXPECT_TRUE(Log().Contains("failed after 6 attempt(s)", platform::log::LogType::Warning));
    // Further frames show that the failure is not reported a second time.
    Frames(3);
    EXPECT_EQ(reports.Calls.size(), 1u);
}

TEST_F(DownloadedImagesTest, TheFrameTurnsOpaqueOnceThePictureIsIn) {
    Put("face.png", 3);
    RawImageDownloader& display = Display();
    MaskImageDownloader& mask = Frame(display, {0.2f, 0.4f, 0.6f, 1});
    ASSERT_NE(mask.MaskImage(), nullptr);
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 0.0f);
    Reports reports;
    mask.LoadImage(Url("face.png"), reports.Callback());
    Step();
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 0.0f) << "transparent while the picture comes";
    ASSERT_TRUE(Pump([&] { return !reports.Calls.empty(); }));
    EXPECT_EQ(reports.Calls, std::vector<bool>{true});
    // The whole colour is compared: red, green and blue must come through unchanged while the
    // alpha goes from 0 to 1.
    EXPECT_EQ(mask.MaskImage()->GetColor(), (platform::render::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(mask.LoadedUrl(), Url("face.png"));
    EXPECT_EQ(ShownWidth(display), 3);

    // The frame is made transparent again to show that the short path for a URL already loaded
    // lights it too, and does not just call back.
    mask.MaskImage()->SetColor({0.2f, 0.4f, 0.6f, 0});
    mask.LoadImage(Url("face.png"), reports.Callback());
    EXPECT_EQ(reports.Calls.size(), 2u) << "a URL loaded already answers at once";
    EXPECT_FLOAT_EQ(mask.MaskImage()->GetColor().a, 1.0f);
    Frames(3);
    EXPECT_EQ(Fetches("face.png"), 1u);
}

TEST_F(DownloadedImagesTest, TheInvisibleImageHasNoVerticesButTakesTaps) {
    auto& root = CreateObject("Canvas", true);
    root.AddComponent<platform::ui::Canvas>();
    root.AddComponent<platform::ui::GraphicRaycaster>();
    auto& area = CreateObject("HitArea", true, &root.GetTransform());
    // The tap needs an area to land on. The rectangle gives it 200 x 200 units, since the graphic
    // draws nothing that could be aimed at.
    area.GetTransform().AsRect()->SetSizeDelta({200, 200});
    auto& graphic = area.AddComponent<InvisibleImage>();
    auto& button = area.AddComponent<platform::ui::Button>();
    int clicks = 0;
    button.OnClick.Add([&] { ++clicks; });
    Step();
    // A graphic that was not yet built would have no vertices either. A rebuild must have happened
    // before the zero counts below mean anything.
    EXPECT_GT(graphic.RebuildCount(), 0);
    EXPECT_EQ(graphic.Mesh().CurrentVertCount(), 0);
    EXPECT_EQ(graphic.Mesh().CurrentIndexCount(), 0);
    ASSERT_TRUE(TapObject("HitArea"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace game
