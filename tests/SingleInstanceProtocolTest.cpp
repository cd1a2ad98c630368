// The running instance's side of the channel, fed bytes as a client's would
// come: the toolkit's IPC messages whole or in any pieces, what each is
// answered (the display of the instance to a later start that asks), and
// where a client is dropped (a message longer than the instances send, too
// many messages, bytes that are no message); and which display names name
// one display.
#include "Utility/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr char ipcExecute = 1;
constexpr char ipcRequest = 2;
constexpr char ipcPoke = 3;
constexpr char ipcAdviseStart = 4;
constexpr char ipcRequestReply = 8;
constexpr char ipcFail = 9;
constexpr char ipcConnect = 10;
constexpr char ipcDisconnect = 11;

std::string Counted(const std::string& bytes)
{
    std::string message;
    const auto length = static_cast<uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
        message.push_back(static_cast<char>((length >> shift) & 0xFF));
    return message + bytes;
}

std::string Connect(const std::string& topic)
{
    return ipcConnect + Counted(topic);
}

std::string Execute(const std::string& data = std::string(1, '\0'))
{
    return std::string{ipcExecute, 17} + Counted(data);
}

class SingleInstanceProtocol : public testing::Test
{
protected:
    struct Outcome
    {
        std::string reply;
        // Whether the connection was still open after the last byte.
        bool open = true;
        // The bytes taken before the connection ended.
        size_t taken = 0;
    };

    // Feeds `bytes` to a new connection in pieces of `piece` bytes.
    Outcome Feed(const std::string& bytes, size_t piece = 4096)
    {
        stConnection connection(server);
        Outcome outcome;
        for (size_t at = 0; at < bytes.size() && outcome.open; at += piece) {
            const size_t size = std::min(piece, bytes.size() - at);
            outcome.open = connection.OnReceived(bytes.data() + at, size, outcome.reply);
            outcome.taken = at + size;
        }
        return outcome;
    }

    int toggles = 0;
    int closes = 0;
    stServer server{"Kestrilog", [this] { ++toggles; },
                    [this] {
                        ++closes;
                    }};
};

TEST_F(SingleInstanceProtocol, ARequestIsServedInWhateverPiecesItComes)
{
    const std::string request = Connect("Kestrilog") + Execute() + ipcDisconnect;
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), request.size()}) {
        SCOPED_TRACE(piece);
        toggles = 0;
        const Outcome outcome = Feed(request, piece);
        EXPECT_EQ(outcome.reply, std::string(1, ipcConnect));
        EXPECT_FALSE(outcome.open) << "the disconnect ends the connection";
        EXPECT_EQ(outcome.taken, request.size());
        EXPECT_EQ(toggles, 1);
    }
    EXPECT_EQ(closes, 0);

    const Outcome close = Feed(Connect("Close") + Execute());
    EXPECT_EQ(close.reply, std::string(1, ipcConnect));
    EXPECT_TRUE(close.open) << "a client may still disconnect";
    EXPECT_EQ(closes, 1);
}

TEST_F(SingleInstanceProtocol, RequestsPokesAndAdvicesAreAnsweredAsTheToolkitsServerWould)
{
    const Outcome outcome = Feed(Connect("Kestrilog") + ipcRequest + Counted("item") + char(1) +
                                 ipcPoke + Counted("item") + char(1) + Counted("data") +
                                 ipcAdviseStart + Counted("item") + Execute());
    // A failure for the request and the advice, nothing for the poke.
    EXPECT_EQ(outcome.reply, (std::string{ipcConnect, ipcFail, ipcFail}));
    EXPECT_TRUE(outcome.open);
    EXPECT_EQ(toggles, 1);
}

// A later start on another display asks first where the instance shows its
// window: only on the topic of the window, and only when the instance knows.
TEST_F(SingleInstanceProtocol, TheDisplayIsToldToWhoeverAsksForTheWindow)
{
    const std::string askDisplay = ipcRequest + Counted("Display") + char(1);
    EXPECT_EQ(Feed(Connect("Kestrilog") + askDisplay).reply, (std::string{ipcConnect, ipcFail}))
        << "told before it is known";

    server.SetDisplay(":12.0");
    for (size_t piece : {size_t(1), size_t(4096)}) {
        SCOPED_TRACE(piece);
        toggles = 0;
        const Outcome outcome =
            Feed(Connect("Kestrilog") + askDisplay + Execute() + ipcDisconnect, piece);
        EXPECT_EQ(outcome.reply,
                  ipcConnect + (ipcRequestReply + Counted(std::string(":12.0\0", 6))));
        EXPECT_FALSE(outcome.open);
        EXPECT_EQ(toggles, 1);
    }
    EXPECT_EQ(Feed(Connect("Close") + askDisplay).reply, (std::string{ipcConnect, ipcFail}));
    EXPECT_EQ(closes, 0) << "asked, not executed";
    EXPECT_EQ(Feed(Connect("Kestrilog") + ipcRequest + Counted("display") + char(1)).reply,
              (std::string{ipcConnect, ipcFail}));
}

TEST(DisplayNames, NameOneDisplayWhateverTheirScreenOrLocalHost)
{
    const struct
    {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {":1", ":1", true},
        {":1", ":1.0", true},
        {"unix:1.1", ":1", true},
        {":1", ":2", false},
        {":1", ":10", false},
        {"localhost:1", ":1", false},
        {"otherhost:0.0", "otherhost:0", true},
        {"[::1]:3", "[::1]:3.0", true},
        {"garbage", "garbage", true},
        {"garbage", ":0", false},
        {":x", ":x", true},
        {"", ":0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(IsSameDisplay(c.first, c.second), c.same);
        EXPECT_EQ(IsSameDisplay(c.second, c.first), c.same);
    }
}

TEST_F(SingleInstanceProtocol, ClientsAreDroppedWhereTheyGoWrong)
{
    const std::string name(1024, 'n');
    const std::string data(4096, 'd');
    const std::string accepted = Connect("Kestrilog");
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string reply;
        bool open;
        // Bytes taken before the connection ended: the fault is seen at once.
        size_t taken;
    };
    const std::vector<Case> cases = {
        {"another topic", Connect("kestrilog") + Execute(), {ipcFail}, false, 14},
        {"no connect first", Execute() + accepted, {ipcFail}, false, 7},
        {"a second connect", accepted + accepted, {ipcConnect, ipcFail}, false, 28},
        {"an unknown code", accepted + char(99) + Execute(), {ipcConnect}, false, 15},
        {"a topic announced at 4 GB", ipcConnect + std::string("\xF0\xFF\xFF\xFF") + "topic", "",
         false, 5},
        {"a topic of 1025 bytes", Connect(name + "n"), "", false, 5},
        {"data of 4097 bytes", accepted + Execute(data + "d"), {ipcConnect}, false, 20},
        {"data announced at 4 GB",
         accepted + std::string{ipcExecute, 1} + "\xF0\xFF\xFF\xFF" + std::string(100, 'x'),
         {ipcConnect},
         false,
         20},
        // The longest of each is taken.
        {"a topic of 1024 bytes", Connect(name), {ipcFail}, false, 1029},
        {"data of 4096 bytes", accepted + Execute(data), {ipcConnect}, true, 4116},
        {"a ninth message",
         accepted + Execute() + Execute() + Execute() + Execute() + Execute() + Execute() +
             Execute() + Execute(),
         {ipcConnect},
         false,
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and a byte at a time: the same outcome.
        for (size_t piece : {size_t(4096), size_t(1)}) {
            const Outcome outcome = Feed(c.bytes, piece);
            EXPECT_EQ(outcome.reply, c.reply);
            EXPECT_EQ(outcome.open, c.open);
            if (piece == 1) {
                EXPECT_EQ(outcome.taken, c.taken);
            }
        }
    }
}

} // namespace
