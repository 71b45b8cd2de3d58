#!/usr/bin/env python3
"""Writes the demo drama's generated files under content/demo/: three small PNG images and a
short WAV chime. The script, canvas and drama.json are written by hand and kept beside them.
The output is deterministic; run it again after changing it and commit what it writes."""

import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "demo")
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))

from pngfile import png  # noqa: E402


def room(x, y):
    # A dusk wall over a wooden floor, 16 x 16.
    if y < 11:
        t = y / 10
        return (int(40 + 60 * t), int(50 + 40 * t), int(110 - 30 * t), 255)
    return (120, 80, 40, 255) if (x + y) % 4 else (100, 64, 32, 255)


def figure(x, y):
    # A round-headed figure on a transparent field, 8 x 16.
    cx = 3.5
    if (x - cx) ** 2 + (y - 3) ** 2 <= 6.5:
        return (245, 205, 170, 255)
    if 6 <= y <= 15 and abs(x - cx) <= 1 + (y - 6) * 0.25:
        return (200, 60, 80, 255)
    return (0, 0, 0, 0)


def frame(x, y):
    # A window frame for the foreground layer, 9 x 16: a teal border one texel wide around a
    # clear middle.
    if x in (0, 8) or y in (0, 15):
        return (40, 180, 170, 255)
    return (0, 0, 0, 0)


def guide(smile):
    """The questionnaire's guide character, 32 x 32: a round face on a clear field, its mouth
    flat (normal) or curved up (smile)."""
    def pixel(x, y):
        dx, dy = x - 15.5, y - 15.5
        if dx * dx + dy * dy > 15 * 15:
            return (0, 0, 0, 0)
        if y in (11, 12) and x in (10, 11, 20, 21):
            return (40, 40, 60, 255)
        mouth = 21 - (1 if abs(dx) > 4 else 0) if smile else 21
        if y == mouth and abs(dx) <= 6 and (smile or abs(dx) <= 4):
            return (160, 50, 60, 255)
        return (250, 214, 170, 255)
    return pixel


def wav(seconds=0.25, rate=22050, freq=880.0):
    """A 16-bit mono chime that fades out."""
    count = int(seconds * rate)
    samples = bytearray()
    for i in range(count):
        envelope = 1.0 - i / count
        samples.extend(struct.pack("<h", int(12000 * envelope * math.sin(2 * math.pi * freq * i / rate))))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(relative, data):
    path = os.path.join(DEMO, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def mia_character():
    """Mia as a skeletal character: content/demo/chara/mia_ske.json (armature "mia": bones,
    slots, one skin and the animations idle, speak_min, speak_max, speak_stop and wave) and its
    atlas mia_tex.json with the 128 x 256 image mia_tex.png, drawn here. Her outfits are the
    "casual" and "formal" displays of the body and arm slots, her expressions the "smile" and
    "angry" displays of the face slot. The root bone scales the
    pixel art six times, so she stands about 800 units tall on the 1080 x 1920 stage, her origin
    at her feet."""
    import json

    width, height = 128, 256
    image = [[(0, 0, 0, 0)] * width for _ in range(height)]
    regions = {}

    skin = (245, 205, 170, 255)
    hair = (110, 62, 40, 255)
    dark = (40, 30, 40, 255)

    def region(name, x, y, w, h, paint):
        # paint(u, v) gives the pixel at (u, v) of a w x h region, or None for clear.
        regions[name] = (x, y, w, h)
        for v in range(h):
            for u in range(w):
                c = paint(u, v)
                if c:
                    image[y + v][x + u] = c

    def ellipse(u, v, cx, cy, rx, ry):
        return ((u + 0.5 - cx) / rx) ** 2 + ((v + 0.5 - cy) / ry) ** 2 <= 1.0

    def body(top, bottom, trim):
        def paint(u, v):
            if v < 6:  # neck
                return skin if 20 <= u < 28 else None
            if v < 58:  # torso, widening to the shoulders
                half = 14 + min(v - 6, 4)
                if abs(u + 0.5 - 24) > half:
                    return None
                if trim and v < 40 and abs(u + 0.5 - 24) < 3:
                    return trim(v)
                return top
            if v < 66:  # waist
                return bottom if abs(u + 0.5 - 24) <= 15 else None
            # legs with a gap between them, shoes at the end
            if v >= 90:
                return dark if 9 <= u < 22 or 26 <= u < 39 else None
            return bottom if 10 <= u < 22 or 26 <= u < 38 else None
        return paint

    def formal_trim(v):
        # A white shirt front and a red tie.
        return (200, 30, 40, 255) if v > 9 else (245, 245, 245, 255)

    region("body_casual", 0, 0, 48, 96, body((70, 140, 220, 255), (60, 70, 110, 255), None))
    region("body_formal", 48, 0, 48, 96, body((45, 45, 60, 255), (35, 35, 50, 255), formal_trim))

    def arm(sleeve, cuff):
        def paint(u, v):
            if v < 44:
                if not 2 <= u < 14:
                    return None
                return cuff if v >= 41 else sleeve
            return skin if ellipse(u, v, 8, 49, 6, 6) else None
        return paint

    region("arm_casual", 96, 0, 16, 56, arm((70, 140, 220, 255), (70, 140, 220, 255)))
    region("arm_formal", 112, 0, 16, 56, arm((45, 45, 60, 255), (245, 245, 245, 255)))

    def head(u, v):
        if not ellipse(u, v, 20, 21, 18, 19):
            return None
        if v < 13 or (v < 30 and (u < 6 or u >= 34)):
            return hair
        return skin

    # The second row of regions starts two texels below the first, so filtering at a region's
    # edge never picks up the shoes above it.
    region("head", 0, 98, 40, 40, head)

    def face(angry):
        def paint(u, v):
            for cx in (6, 18):
                if angry and v < 4:
                    # brows slanting down towards the nose
                    slope = (u - cx) if cx == 6 else (cx - u)
                    if abs(v - (1.5 + slope * 0.4)) < 0.8 and abs(u + 0.5 - cx) < 4:
                        return dark
                if ellipse(u, v, cx, 7, 2.5, 3 if not angry else 2):
                    return dark
            if not angry and v >= 9 and (u < 3 or u >= 21):
                return (240, 150, 150, 255)  # blush
            return None
        return paint

    region("face_smile", 40, 98, 24, 12, face(False))
    region("face_angry", 64, 98, 24, 12, face(True))
    region("mouth_closed", 88, 98, 12, 6,
           lambda u, v: (150, 50, 60, 255) if v in (2, 3) and 2 <= u < 10 else None)
    region("mouth_open", 100, 98, 12, 10,
           lambda u, v: ((230, 100, 110, 255) if v >= 6 else (120, 30, 40, 255)) if ellipse(u, v, 6, 5, 5, 4.5)
           else None)

    write("chara/mia_tex.png", png(width, height, lambda x, y: image[y][x]))
    atlas = {"name": "mia", "imagePath": "mia_tex.png", "width": width, "height": height,
             "SubTexture": [{"name": n, "x": x, "y": y, "width": w, "height": h}
                            for n, (x, y, w, h) in regions.items()]}
    write("chara/mia_tex.json", (json.dumps(atlas, indent=1) + "\n").encode())

    def display(name, x=0, y=0):
        d = {"name": name, "type": "image"}
        if x or y:
            d["transform"] = {"x": x, "y": y}
        return d

    def frames(kind, keys, tween=True):
        # keys: (duration, values) pairs, tweened to the next one.
        out = []
        for duration, values in keys:
            f = {"duration": duration}
            if tween:
                f["tweenEasing"] = 0
            f.update(values)
            out.append(f)
        return {kind: out}

    def bone_timeline(name, *parts):
        t = {"name": name}
        for p in parts:
            t.update(p)
        return t

    def mouth(display_index, scale_y, duration, play_times):
        return {"duration": duration, "playTimes": play_times,
                "bone": [bone_timeline("mouth", frames("scaleFrame", [(duration, {"x": 1, "y": scale_y})], False))],
                "slot": [{"name": "mouth", "displayFrame": [{"duration": duration, "value": display_index}]}]}

    animations = [
        dict(name="idle", duration=48, playTimes=0, bone=[
            bone_timeline("body", frames("scaleFrame", [(24, {"x": 1, "y": 1}), (24, {"x": 1.01, "y": 1.03}),
                                                        (0, {"x": 1, "y": 1})])),
            bone_timeline("head", frames("rotateFrame", [(24, {"rotate": -3}), (24, {"rotate": 3}),
                                                         (0, {"rotate": -3})]),
                          frames("translateFrame", [(24, {"x": 0, "y": 0}), (24, {"x": 0, "y": -1}),
                                                    (0, {"x": 0, "y": 0})])),
            bone_timeline("arm", frames("rotateFrame", [(24, {"rotate": 4}), (24, {"rotate": -3}),
                                                        (0, {"rotate": 4})])),
        ]),
        dict(name="speak_min", **mouth(0, 1.0, 12, 0)),
        dict(name="speak_max", **mouth(1, 1.3, 12, 0)),
        dict(name="speak_stop", duration=6, playTimes=1, bone=[
            bone_timeline("mouth", frames("scaleFrame", [(6, {"x": 1, "y": 1.3}), (0, {"x": 1, "y": 1})]))],
            slot=[{"name": "mouth", "displayFrame": [{"duration": 6, "value": 0}]}]),
        dict(name="wave", duration=36, playTimes=1, bone=[
            bone_timeline("arm", frames("rotateFrame", [(6, {"rotate": 0}), (6, {"rotate": -150}),
                                                        (6, {"rotate": -120}), (6, {"rotate": -150}),
                                                        (6, {"rotate": -120}), (6, {"rotate": -150}),
                                                        (0, {"rotate": 0})])),
            bone_timeline("head", frames("rotateFrame", [(18, {"rotate": 0}), (18, {"rotate": 5}),
                                                         (0, {"rotate": 0})]))]),
    ]
    skeleton = {
        "frameRate": 24, "name": "mia", "version": "5.5", "compatibleVersion": "5.5",
        "armature": [{
            "type": "Armature", "frameRate": 24, "name": "mia",
            "bone": [
                {"name": "root", "transform": {"scX": 6, "scY": 6}},
                {"name": "body", "parent": "root", "transform": {"y": -30}, "length": 60},
                {"name": "head", "parent": "body", "transform": {"y": -58}, "length": 36},
                {"name": "mouth", "parent": "head", "transform": {"y": -9}},
                {"name": "arm", "parent": "body", "transform": {"x": 15, "y": -50}, "length": 50},
            ],
            "slot": [
                {"name": "body", "parent": "body"},
                {"name": "head", "parent": "head"},
                {"name": "face", "parent": "head"},
                {"name": "mouth", "parent": "mouth"},
                {"name": "arm", "parent": "arm"},
            ],
            "skin": [{"name": "", "slot": [
                {"name": "body", "display": [display("body_casual", 0, -18), display("body_formal", 0, -18)]},
                {"name": "head", "display": [display("head", 0, -18)]},
                {"name": "face", "display": [display("face_smile", 0, -16), display("face_angry", 0, -16)]},
                {"name": "mouth", "display": [display("mouth_closed"), display("mouth_open")]},
                {"name": "arm", "display": [display("arm_casual", 0, 24), display("arm_formal", 0, 24)]},
            ]}],
            "animation": animations,
            "defaultActions": [{"gotoAndPlay": "idle"}],
        }],
    }
    write("chara/mia_ske.json", (json.dumps(skeleton, indent=1) + "\n").encode())


def canvas_stage():
    """The stage canvas's generated files: the breathing height map, three spark frames and
    Mia's lip-sync level file (version 1, 30 levels a second, 3 seconds)."""
    def height(x, y):
        # Red and green rise towards the middle, so the middle of the image sways most.
        d = 1.0 - min(1.0, math.hypot(x - 7.5, y - 7.5) / 8)
        v = int(255 * d)
        return (v, v // 2, 0, 255)
    write("images/stage_height.png", png(16, 16, height))
    for k in range(3):
        def spark(x, y, k=k):
            r = math.hypot(x - 3.5, y - 3.5)
            return (255, 230 - 60 * k, 120, 255) if r <= 1.5 + k else (0, 0, 0, 0)
        write("images/stage_spark_%d.png" % k, png(8, 8, spark))
    rate, count = 30, 90
    levels = [abs(math.sin(i * 0.45)) * (0.4 + 0.6 * ((i // 10) % 2)) for i in range(count)]
    data = struct.pack("<IIhh", 0, 1, rate, count) + b"".join(struct.pack("<f", v) for v in levels)
    write("voice/mia_hello.lvl", data)


def localised_texts():
    """The built-in localised-text table of the demo language (id 1, "en") that the UI
    templates' keys and the first dialogs are looked up in until the server's table arrives:
    resources/I18n/lang_1.bytes, in the localised-text cache
    format (format 1, version, language id, entry count, then one length-prefixed block per
    entry holding format 1, the key and the value; texts as a 7-bit length and UTF-8)."""
    def text(value):
        data = value.encode("utf-8")
        n, head = len(data), bytearray()
        while True:
            byte = n & 0x7F
            n >>= 7
            head.append(byte | (0x80 if n else 0))
            if not n:
                return bytes(head) + data
    entries = [
        ("BUTTON_OK", "OK"),
        ("BUTTON_CLOSE", "Close"),
        ("BUTTON_BACK", "Back"),
        ("BUTTON_CANCEL", "Cancel"),
        ("HOME_TITLE", "Home"),
        ("HOME_OPEN_CHARACTER", "Characters"),
        ("HOME_OPEN_MESSAGE", "Message"),
        ("CHARACTER_PAGE_TITLE", "Character"),
        ("HEADER_TITLE", "Sorvane"),
        ("FOOTER_HOME", "Home"),
        ("MESSAGE_TITLE", "Notice"),
        ("LOADING_TEXT", "Loading..."),
        ("HEART_PRIZE_TEXT", "You got a heart!"),
        ("ANNOUNCE_PRESENT_TEXT", "A present has arrived"),
        ("TITLE_ERROR", "Error"),
        ("NETWORK_DEFAULT_ERROR", "The server could not be reached. Please try again."),
        ("DOWNLOAD_FAILED_MESSAGE", "The download failed. Please try again."),
        ("NOT_ENOUGH_AVAILABLE_SPACE", "There is not enough free space on this device."),
        ("MAINTENANCE_MESSAGE", "The service is under maintenance. Please try again later."),
        ("FORCE_UPDATE_MESSAGE", "A newer version of the game is needed. Please update it."),
        ("MASTER_CHPATER_1", "Chapter 1"),
        ("MASTER_CHPATER_2", "Chapter 2"),
        ("MASTER_CHPATER_SHORT_1", "Chapter 1"),
        ("MASTER_CHPATER_SHORT_2", "Chapter 2"),
        ("MASTER_CHPATER_NAME_1", "The Mirror"),
        ("MASTER_CHPATER_NAME_2", "Mia's Riddle"),
        ("GSD17_L27_CHAPTER_COMPLETE", "{0} complete!"),
        ("GSD17_DLG_UNMATCH_TITLE", "You chose differently"),
        ("GSD17_DLG_UNMATCH_DETAIL", "You and your partner did not pick the same option. Choose again together."),
        ("GSD17_DLG_TIME_IS_UP_TITLE", "Time is up"),
        ("GSD17_DLG_TIME_IS_UP_DETAIL", "Your partner did not choose in time. Try again together."),
        ("GSD18_DLG_2_TITLE", "Next chapter"),
        ("GSD18_DLG_2_MESSAGE", "Your partner could not be reached. Please try again."),
        ("CHAPTER_PURCHASE_HOST_POPUP_TITLE", "Unlock the chapters"),
        ("CHAPTER_PURCHASE_HOST_POPUP_DETAIL", "Neither of you has unlocked every chapter. Unlock them to play on together."),
        ("CHAPTER_PURCHASE_GUEST_POPUP_TITLE", "Unlock the chapters"),
        ("CHAPTER_PURCHASE_GUEST_POPUP_DETAIL", "Neither of you has unlocked every chapter. Your partner can unlock them for you both."),
        ("CHAPTER_PURCHASE_TITLE", "Unlock every chapter"),
        ("CHAPTER_PURCHASE_DETAIL", "One purchase unlocks every chapter for you. Only one of you needs to buy it to play on together."),
        ("CHAPTER_PURCHASE_BUY", "Unlock the chapters"),
        ("CHAPTER_PURCHASE_RESTORE", "Restore a purchase"),
        ("CHAPTER_PURCHASE_RETURN", "Back to the title"),
        ("CHAPTER_PURCHASE_COMPLETE_TITLE", "Chapters unlocked"),
        ("CHAPTER_PURCHASE_COMPLETE_DETAIL", "Every chapter is unlocked. Enjoy the story together!"),
        ("PURCHASE_FAILED_TITLE", "Purchase failed"),
        ("PURCHASE_FAILED", "The purchase did not go through. Please try again."),
        ("NO_AD_ERROR", "No video can be shown right now. Please try again later."),
        ("GET_ADBONUS_POINT", "Watch a video for a bonus"),
        ("GSD18_L28_MESSAGE", "Watch a video to get more tickets!"),
        ("GSD18_L28_BUTTON", "Watch"),
        ("NAME", "Name"),
        ("INPUT_NAME", "What should the story call you?"),
        ("DEFAULT_MALE_NAME", "Liam"),
        ("DEFAULT_FEMALE_NAME", "Emma"),
        ("QUESTIONNAIRE_TITLE", "Thank you for playing"),
        ("QUESTIONNAIRE_NEXT", "Next"),
        ("QUESTIONNAIRE_OTHER_APPS", "Thank you for playing to the end! More stories are waiting for you."),
        ("QUESTIONNAIRE1_P1", "How did you find this game?"),
        ("QUESTIONNAIRE1_P1_1", "A friend told me about it"),
        ("QUESTIONNAIRE1_P1_2", "An advert"),
        ("QUESTIONNAIRE1_P1_3", "Browsing the store"),
        ("QUESTIONNAIRE1_P1_4", "Somewhere else"),
        ("QUESTIONNAIRE1_P2", "Which kinds of story do you like? (up to two)"),
        ("QUESTIONNAIRE1_P2_1", "Mystery"),
        ("QUESTIONNAIRE1_P2_2", "Romance"),
        ("QUESTIONNAIRE1_P2_3", "Adventure"),
        ("QUESTIONNAIRE1_P2_4", "Horror"),
        ("QUESTIONNAIRE1_P3", "Is there anything you would like to tell us?"),
        ("QUESTIONNAIRE2_P1", "How did you like chapter 1?"),
        ("QUESTIONNAIRE2_P1_1", "Very much"),
        ("QUESTIONNAIRE2_P1_2", "It was fine"),
        ("QUESTIONNAIRE2_P1_3", "Not much"),
        ("QUESTIONNAIRE2_P2", "What did you enjoy most? (up to two)"),
        ("QUESTIONNAIRE2_P2_1", "The story"),
        ("QUESTIONNAIRE2_P2_2", "The puzzles"),
        ("QUESTIONNAIRE2_P2_3", "The quick-time events"),
        ("QUESTIONNAIRE2_P2_4", "Playing together"),
        ("QUESTIONNAIRE2_P3", "What would you like to see in the next chapter?"),
        ("DEBUG_END_CHAPTER_MIDDLE", "Count this chapter as finished?"),
        ("DEBUG_END_CHAPTER_LAST", "Count the last chapter as finished?"),
        ("GSD24_SESSION_ALERT1_TITLE", "Your partner is away"),
        ("GSD24_SESSION_ALERT1_DESC", "Your partner has lost the connection. Leave the story, or keep waiting?"),
        ("GSD24_SESSION_ALERT2_TITLE", "Waiting for your partner"),
        ("GSD24_SESSION_ALERT2_DESC", "The story waits until your partner is back."),
        ("GSD31_DLG_9_TITLE", "The matching has ended"),
        ("GSD31_DLG_9_DESC", "Your partner has ended the matching."),
        ("GSD31_DLG_10_TITLE", "Connection lost"),
        ("GSD31_DLG_10_DESC", "The connection to the server was lost."),
        ("GSD31_DLG_11_TITLE", "Your partner did not come back"),
        ("GSD31_DLG_11_DESC", "Your partner stayed away too long. The story ends and you return to the matching screen."),
        ("GSD33_WAITING_DECITION", "Your partner is deciding"),
        ("GSD33_WAITING_CATCH_UP", "Waiting for your partner"),
        ("GSD33_WAITING_DOT", "."),
        ("QTE_BARRAGE_ERR_1", "The connection was lost. The tapping starts again."),
        ("QTE_BARRAGE_ERR_2", "The connection was lost again. This round counts as missed."),
        ("GSD11_HINT_SELECT_TITLE", "Hints"),
        ("GSD11_HINT_EXPLAIN", "Hints open one after another. A locked hint can be bought with rubies."),
        ("GSD11_HINT_EXPLAIN_GROUP", "Hints open one after another. A locked hint is bought with rubies once you both choose it."),
        ("GSD11_HINT", "Hint"),
        ("GSD11_HINT1", "Hint 1"),
        ("GSD11_HINT2", "Hint 2"),
        ("GSD11_HINT3", "Hint 3"),
        ("GSD11_ANSWER", "Answer"),
        ("GSD11_HINT_STILL_LOCKED", "The hint could not be unlocked. Nothing more was bought; please try again."),
        ("GSD11_HINT_PURCHASE_FAILED", "The hint could not be bought. Please try again."),
        ("GSD11_PENALTY", "Too many penalties: the code can no longer be entered."),
        ("GAME_OVER", "Game over"),
        ("GSD14_G01_BUTTON_CONTINUE", "Continue"),
        ("GSD14_G01_BUTTON_SKIP", "Skip"),
        ("GSD14_G01_BUTTON_TITLEBACK", "Back to the start"),
        ("GSD14_G01_BUTTON_MENU", "Menu"),
        ("GSD14_G01_DLG_9_TITLE", "Back to the start"),
        ("GSD14_G01_DLG_9_DESC", "The episode starts again from its beginning. Your progress in it is lost."),
        ("GSD22_S13_INF_TITLE", "Information"),
        ("GSD22_S13_INF_BUTTON_TERM", "Terms of Service"),
        ("GSD22_S13_INF_BUTTON_POLICY", "Privacy Policy"),
        ("GSD22_S13_INF_BUTTON_APP_INF", "Licence Information"),
        ("GSD14_G01_DLG_9_BUTTON_OK", "Start again"),
        ("COMMON_CLOSE_BUTTON", "Close"),
        ("COMMON_START_BUTTON", "Start"),
        ("COMMON_NEXT_BUTTON", "Next"),
        ("COMMON_FINISH_BUTTON", "Finish"),
        ("COMMON_SKIP_BUTTON", "Skip"),
        ("GSD19_START_MESSAGE", "Before you begin, would you answer a few short questions? It helps us make the stories better."),
        ("GSD19_END_MESSAGE", "Thank you for your answers!"),
        ("GSD19_FREE_TEXT_PLACEHOLDER", "Type your answer"),
        ("GSD22_S01_BUTTON_SHOP", "Shop"),
        ("GSD22_S01_BUTTON_PRESENT", "Send a present"),
        ("GSD22_S01_BUTTON_GETTICKET", "Watch a video for a ticket"),
        ("GSD22_S01_BUTTON_TOGETTICKET", "Next video ticket in"),
        ("GSD22_S01_BUTTON_ENDINGLIST", "Endings"),
        ("GSD22_S01_BUTTON_SETTING", "Sound settings"),
        ("BUTTON_RESET_EPISODE", "Restart the episode"),
        ("GSD22_S01_BUTTON_SHARE", "Share"),
        ("GSD22_S01_BUTTON_MATCHINGEND", "Leave the session"),
        ("EPISODE_DATA_RESET_TITLE", "Restart the episode"),
        ("EPISODE_DATA_RESET_MESSAGE", "The episode starts again from its beginning. Your progress in it is lost."),
        ("EPISODE_LEAVE_SESSION_SOLO_TITLE", "Leave the story"),
        ("EPISODE_LEAVE_SESSION_SOLO_MESSAGE", "Your progress is kept. Go back to the start?"),
        ("GSD22_S01_DLG_8_TITLE", "Leave the session"),
        ("GSD22_S01_DLG_8_DESC", "You and your partner leave this session. Go back to the matching?"),
        ("APP_SHARE_TEXT_HEAD", "Play Sorvane with me!"),
        ("GSD17_NOT_ENOUGH_RUBIES", "You do not have enough rubies."),
        ("GSD17_NOT_ENOUGH_TICKETS", "You do not have enough tickets."),
        ("GSD17_GOT_PRESENT_TICKET", "Your partner sent you {0} ticket{1}"),
        ("GSD17_GOT_PRESENT_TICKETS", "Your partner sent you {0} tickets{1}"),
        ("GSD17_GOT_PRESENT_RUBY", "Your partner sent you {0} ruby{1}"),
        ("GSD17_GOT_PRESENT_RUBIES", "Your partner sent you {0} rubies{1}"),
        ("GSD17_PRESENT_SENDING", "Sending your present..."),
        ("GSD17_PRESENT_COMPLETE", "Your present has been sent!"),
        # Matching pages.
        ("MATCHING_MENU", "Menu"),
        ("MATCHING_BACK", "Back"),
        ("MATCHING_NEXT", "Next"),
        ("MATCHING_INVITE_TITLE", "Invite a friend"),
        ("MATCHING_INVITE_DESC", "Group play is for two. Invite the friend you want to play with through a chat app."),
        ("MATCHING_CHAT_WHATSAPP", "WhatsApp"),
        ("MATCHING_CHAT_MESSENGER", "Messenger"),
        ("MATCHING_CHAT_DISCORD", "Discord"),
        ("MATCHING_GUIDE_TITLE", "Get your friend the game"),
        ("MATCHING_GUIDE_DESC", "Your friend needs the game too. Share the download link, then go on once your friend has it."),
        ("MATCHING_GUIDE_SHARE", "Share the download link"),
        ("MATCHING_CREATE_OR_FIND_TITLE", "Meet your friend"),
        ("MATCHING_CREATE_DESC", "Make a room and tell your friend its room ID."),
        ("MATCHING_CREATE", "Create a room"),
        ("MATCHING_FIND_DESC", "Your friend made a room? Type its room ID."),
        ("MATCHING_FIND", "Enter a room ID"),
        ("MATCHING_INFO", "About rooms"),
        ("MATCHING_FIND_TITLE", "Enter the room ID"),
        ("MATCHING_FIND_PAGE_DESC", "Type the five-digit room ID your friend sees, leading zeros included."),
        ("MATCHING_JOIN", "Join"),
        ("MATCHING_TEST_ROOMS", "Test rooms"),
        ("GSD05_J12_INPUTBOX_DEFAULT_TEXT", "Room ID (5 digits)"),
        ("GSD05_J12_DLG_5_TITLE", "No room ID"),
        ("GSD05_J12_DLG_5_DESC", "Please type the room ID your friend sees."),
        ("GSD05_J12_DLG_6_TITLE", "Room not found"),
        ("GSD05_J12_DLG_6_DESC", "There is no room you can join with this ID. Check the five digits with your friend."),
        ("GSD31_DLG_14_TITLE", "The room could not be made"),
        ("GSD31_DLG_14_DESC", "Please try again in a moment."),

        # Room lobby.
        ("GSD05_J11_TITLE", "Share the room ID with your partner and start together"),
        ("GSD05_J11_TITLE_GUEST", "Wait for the room's creator to start"),
        ("GSD05_J11_LABEL_YOU", "You"),
        ("GSD05_J11_LABEL_PLAYER", "Partner"),
        ("GSD05_J11_LABEL_PLAYERID", "Player ID"),
        ("GSD05_J11_LABEL_ROOMID", "Room ID"),
        ("GSD05_J11_WAITING", "Waiting for a partner..."),
        ("GSD05_J11_BUTTON_START", "Start"),
        ("GSD05_J11_BUTTON_COPY", "Copy"),
        ("GSD05_J11_BUTTON_BACK", "Back"),
        ("GSD05_J11_WAIT_START", "The room's creator will start the story"),
        ("GSD05_J11_NOTI_4", "The room ID was copied"),
        ("GSD05_J11_DLG_4_TITLE", "Leave the room?"),
        ("GSD05_J11_DLG_4_DESC", "You will leave this room and your partner will have to wait for you again."),
        ("VOICE_CHAT_TUTORIAL_DETAIL", "Voice chat is on: you and your partner can talk while you play."),
        ("ROOM_SAME_USER_TITLE", "Same player"),
        ("ROOM_SAME_USER_DESC", "Both devices are signed in as the same player. Sign in as another player on one of them."),

        # Avatar screen and character page.
        ("GSD06_TITLE_CHARACTER", "Choose your character"),
        ("GSD06_BUTTON_NEXT", "Next"),
        ("GSD06_DLG_3A_TITLE", "You chose the same character"),
        ("GSD06_DLG_3A_DETAIL", "You and your partner picked the same character. Please choose different ones."),
        ("GSD06_DLG_3B_TITLE", "Back to the characters?"),
        ("GSD06_DLG_3B_DETAIL", "You and your partner will both choose your characters again."),
        ("GSD06_DLG_3C_TITLE", "Your partner went back"),
        ("GSD06_DLG_3C_DETAIL", "Your partner is choosing a character again. Please choose yours again too."),

        # Avatar look, name and confirm pages.
        ("GSD06_DEFAULT_FEMALE_NAME_01", "Emma"),
        ("GSD06_DEFAULT_FEMALE_NAME_02", "Olivia"),
        ("GSD06_DEFAULT_FEMALE_NAME_03", "Mia"),
        ("GSD06_DEFAULT_FEMALE_NAME_04", "Sofia"),
        ("GSD06_DEFAULT_FEMALE_NAME_05", "Chloe"),
        ("GSD06_DEFAULT_FEMALE_NAME_06", "Lily"),
        ("GSD06_DEFAULT_FEMALE_NAME_07", "Grace"),
        ("GSD06_DEFAULT_FEMALE_NAME_08", "Ruby"),
        ("GSD06_DEFAULT_FEMALE_NAME_09", "Alice"),
        ("GSD06_DEFAULT_FEMALE_NAME_10", "Nora"),
        ("GSD06_DEFAULT_MALE_NAME_01", "Liam"),
        ("GSD06_DEFAULT_MALE_NAME_02", "Noah"),
        ("GSD06_DEFAULT_MALE_NAME_03", "Leo"),
        ("GSD06_DEFAULT_MALE_NAME_04", "Oscar"),
        ("GSD06_DEFAULT_MALE_NAME_05", "Finn"),
        ("GSD06_STYLE_TITLE", "Choose a look"),
        ("GSD06_NAME_TITLE", "Enter your name"),
        ("GSD06_NAME_OVER_LIMIT", "A name has at most 10 characters."),
        ("GSD06_CONFIRM_TITLE", "Is this you?"),
        ("GSD06_CONFIRM_MESSAGE", "Once you both press OK, the story begins."),
        ("GSD06_CONFIRM_WAITING", "Waiting..."),
        ("GSD06_STYLE_INFO", "Swipe to see every look."),

        # Avatar characters.
        ("GSD06_CHARA_LENA_LABEL", "Lena"),
        ("GSD06_CHARA_LENA_DESC", "A lantern-maker's daughter who knows every stone of the old bridge."),
        ("GSD06_CHARA_TOM_LABEL", "Tom"),
        ("GSD06_CHARA_TOM_DESC", "A ferryman's son, quick with a rope and slow to give up."),

        # Page controls, title tutorial and first-run description.
        ("TITLE_TUTORIAL_1", "Welcome to Sorvane. Tap to read on: the story unfolds scene by scene."),
        ("TITLE_TUTORIAL_2", "At the turning points you choose what happens next, and your choices lead the story to one of its endings."),
        ("TITLE_TUTORIAL_3", "Play on your own, or together with a friend on your two phones. Tap Start to begin."),
        ("FIRST_DESCRIPTION_1", "In group play two friends share one story, each on their own phone."),
        ("FIRST_DESCRIPTION_2", "You read the same scenes at the same time, and when a choice comes, you make it together."),
        ("FIRST_DESCRIPTION_3", "Before the story begins, each of you picks a character, a look and a name."),
        ("FIRST_DESCRIPTION_4", "Invite your friend and meet in a room. Tap Start to find each other."),

        # Play-mode page.
        ("SELECT_PLAY_MODE_TITLE", "How would you like to play?"),
        ("SELECT_PLAY_MODE_SOLO", "Play alone"),
        ("SELECT_PLAY_MODE_SOLO_DETAIL", "Follow the story on your own, at your own pace."),
        ("SELECT_PLAY_MODE_GROUP", "Play together"),
        ("SELECT_PLAY_MODE_GROUP_DETAIL", "Meet a friend in a room and make the choices as two."),
        ("SELECT_PLAY_MODE_LANGUAGE", "Language"),
        ("AD_TOGETHER_TITLE", "Sorvane Together"),
        ("AD_TOGETHER_DETAIL", "Cross the old bridge with a friend: a story for two players."),
        ("AD_LANTERN_TITLE", "The Lantern Maker"),
        ("AD_LANTERN_DETAIL", "A new story of the riverside town, coming soon."),
        ("AD_NEWS_TITLE", "Sorvane News"),
        ("AD_NEWS_DETAIL", "What is new in the stories, every month."),

        # Title page.
        ("TITLE_PAGE_HEADING", "The Sorvane Demo"),
        ("TITLE_NEW_GAME", "New Game"),
        ("TITLE_ENDING_LIST", "Endings"),
        ("TITLE_NEW_MARK", "NEW"),
        ("TITLE_PLAY_SOLO", "Play Solo"),
        ("TITLE_PLAY_GROUP", "Play Together"),
        ("TITLE_MENU", "Menu"),
        ("TITLE_ENDING_RELEASED_TITLE", "Endings released"),
        ("TITLE_ENDING_RELEASED_DETAIL", "You reached an ending. The other endings can now be read from the ending list."),
        ("TITLE_ENDING_RELEASED_BUTTON", "How endings work"),

        # Ending list.
        ("GSD15_TITLE", "Endings"),
        ("GSD15_DETAIL", "Read an ending you reached again for a ticket, or unlock one you missed with rubies."),
        ("GSD15_UNKNOWN_LIST", "An ending not yet reached"),
        ("GSD15_TRUE_END", "True end"),
        ("GSD15_P10_DLG_TITLE", "Start this ending?"),
        ("GSD15_P10_DLG_DETAIL", "The story starts again from its first episode and leads to this ending."),
        ("GSD15_NOTICE_TITLE", "No ending reached yet"),
        ("GSD15_NOTICE_DETAIL", "Play the story to its end to read its endings here. Until then they stay hidden."),
        ("ENDING_TITLE_1", "The Lantern Bridge"),
        ("ENDING_DETAIL_1", "Every lantern is lit again, and the old bridge carries you both home."),
        ("ENDING_TITLE_2", "The Last Ferry"),
        ("ENDING_DETAIL_2", "The ferry leaves without you; the river keeps what was left unsaid."),
        ("ENDING_TITLE_3", "Stars Over the Weir"),
        ("ENDING_DETAIL_3", "You part at the weir under a sky full of stars, each of you alone."),

        # Ending rank and ending tutorial.
        ("ENDING_RANK_TRUE", "True End"),
        ("ENDING_RANK_ALTERNATE", "Another End"),
        ("ENDING_RANK_CONTINUE", "Continue"),
        ("GSD15_ENDING_TUTORIAL_SS_TITLE", "Your endings"),
        ("GSD15_ENDING_TUTORIAL_SS_DESCRIPTION",
         "The story has more than one ending. The ending list shows the endings you have reached: read one "
         "again for a ticket, or unlock one you have not reached yet with rubies."),
        ("GSD15_ENDING_TUTORIAL_GS_TITLE", "Your endings together"),
        ("GSD15_ENDING_TUTORIAL_GS_DESCRIPTION",
         "The story you play together has more than one ending. The ending list shows the endings the two of "
         "you have reached: read one again or unlock another once your partner agrees."),
        ("FIRST_TUTORIAL_TITLE", "Tutorial"),
        ("FIRST_TUTORIAL_DESCRIPTION", "A short scene shows how a story plays: tap to read on and choose what happens."),
        # Chapter modals.
        ("CHAPTER_LIST_TITLE", "Chapters"),
        ("START_NEXT_CHAPTER", "Go on to chapter {0}"),
        ("RESTART_CURRENT_CHAPTER", "Restart chapter {0}"),
        ("RESTART_CHAPTER_FREE", "Restart for free"),
        ("RESTART_CHAPTER_WITH_TICKET", "Restart"),
        ("RESTART_CONFIRM_MESSAGE", "Play this chapter again from its start? Your place in it will be lost."),
        # Balloon help.
        ("GSD08_A12_BALLOONHELP", "Pause the story here, and tap again to play on."),
        ("GSD17_L01B_BALLOONHELP", "Presents for your partner are in the menu."),
        ("CHOICE_FLAG_TUTORIAL_TITLE", "Options that open later"),
        ("CHOICE_FLAG_TUTORIAL_DESCRIPTION",
         "An option with this mark opens only once something has happened earlier in the story. "
         "Choose differently on another play to open it."),
    ]
    body = struct.pack("<i", 1) + text("demo-1") + struct.pack("<ii", 1, len(entries))
    for key, value in entries:
        entry = struct.pack("<i", 1) + text(key) + text(value)
        body += struct.pack("<i", len(entry)) + entry
    path = os.path.join(HERE, "..", "resources", "I18n", "lang_1.bytes")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(body)
    # The same texts as the stand-in server's "070002" table of language 1 ([key, text] pairs).
    path = os.path.join(HERE, "..", "tools", "standin", "seed", "i18n_1.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps([key, value], ensure_ascii=False) for key, value in entries) + "\n]\n")


def main():
    write("images/bg_room.png", png(16, 16, room))
    write("images/mia.png", png(8, 16, figure))
    write("images/frame.png", png(9, 16, frame))
    write("sounds/chime.wav", wav())
    mia_character()
    canvas_stage()
    localised_texts()
    for name, smile in (("normal", False), ("smile", True)):
        path = os.path.join(HERE, "..", "resources", "UI", "Questionnaire", "img_questionnaire_avatar_%s.png" % name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(32, 32, guide(smile)))


if __name__ == "__main__":
    main()
