// The logic's side of the translation: a text composed at run time asks for its pattern and fills
// in its parts; a text shown as it is goes to the toolkit in English, for the toolkit to translate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>

#include "app/ServerFinderDlg.h"
#include "platform/core/CArchive.h"
#include "platform/core/Translation.h"
#include "platform/socket/Winsock.h"
#include "query/BlockingSocketException.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressListEdit.h"
#include "serverlist/ListServers.h"
#include "sweep/IcmpError.h"
#include "sweep/SweepReply.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {

std::string StandInGerman(const char* context, const char* text) {
    static const std::map<std::string, std::string> known{
        {"Window|KRL server found at: %1", "KRL-Server gefunden unter: %1"},
        // A pattern may put its parts in another order.
        {"Browser|%1 answered, %2 silent, %3 refused", "stumm %2, abgewiesen %3, geantwortet %1"},
        // Fixed texts are the toolkit's to translate: asked here, the answer would show.
        {"Window|No IP Address Entered", "WRONG: translated by the logic"},
        {"Window|KRL Server not detected.", "WRONG: translated by the logic"},
    };
    const auto it = known.find(std::string(context) + "|" + text);
    return it == known.end() ? text : it->second;
}

class TranslatedTexts : public AppFixture {
protected:
    TranslatedTexts() {
        WriteAddressFile("entry0=            127.0.0.5" + std::string(44, ' ') + "0=Club race server  \r\n");
        SetTextTranslator(&StandInGerman);
    }
    ~TranslatedTexts() override { SetTextTranslator(nullptr); }
    ScriptedWindow* Run() {
        m_app.m_pMainWnd = &m_dlg;
        m_dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    static bool Shows(ScriptedWindow* w, const std::string& entry) {
        const auto& t = w->Timeline();
        return std::find(t.begin(), t.end(), entry) != t.end();
    }

    ScriptedNetwork m_net;
    CServerFinderDlg m_dlg{m_net};
};

TEST_F(TranslatedTexts, ComposedStatusTakesThePatternsTranslationAndKeepsTheAddress) {
    m_net.reply = [](const CString&, int) {
        return CString("a\x01"
                       "b\x01"
                       "Club Host");
    };
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    EXPECT_TRUE(Shows(w, "status:KRL-Server gefunden unter: 127.0.0.5"));
    EXPECT_FALSE(Shows(w, "status:KRL server found at: 127.0.0.5"));
}

TEST_F(TranslatedTexts, FixedTextsReachTheToolkitInEnglish) {
    m_toolkit.Click(IDC_PING_SERVER); // no address: the box
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.5");
    m_toolkit.Click(IDC_PING_SERVER); // no answer
    ScriptedWindow* w = Run();
    ASSERT_FALSE(m_toolkit.Boxes().empty());
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "No IP Address Entered");
    EXPECT_TRUE(Shows(w, "status:KRL Server not detected."));
}

TEST(FillText, ReplacesNumberedPartsInOnePass) {
    const struct {
        const char* pattern;
        std::vector<std::string> args;
        const char* filled;
    } cases[] = {
        {"Looking for KRL Server at: %1", {"127.0.0.72"}, "Looking for KRL Server at: 127.0.0.72"},
        {"%2, then %1", {"a", "b"}, "b, then a"},
        {"%1 and %1", {"x"}, "x and x"},
        {"%1", {"%2"}, "%2"},           // a part is not read again
        {"%3 of %1", {"a"}, "%3 of a"}, // no third part: stays as written
        {"100% and %0", {"a"}, "100% and %0"},
        {"ends in %", {"a"}, "ends in %"},
        {"caf\xe9 %1", {"\xe9"}, "caf\xe9 \xe9"}, // single-byte text passes as it is
    };
    for (const auto& c : cases) {
        std::string filled;
        switch (c.args.size()) {
        case 1:
            filled = FillText(c.pattern, {c.args[0]});
            break;
        case 2:
            filled = FillText(c.pattern, {c.args[0], c.args[1]});
            break;
        }
        EXPECT_EQ(filled, c.filled) << c.pattern;
    }
}

TEST(TranslateText, EnglishWithoutATranslatorAndTheTranslatorsAnswerWithOne) {
    SetTextTranslator(nullptr);
    EXPECT_EQ(TranslateText("Browser", "%1 answered, %2 silent, %3 refused"),
              "%1 answered, %2 silent, %3 refused");
    SetTextTranslator(&StandInGerman);
    EXPECT_EQ(FillText(TranslateText("Browser", "%1 answered, %2 silent, %3 refused"), {"1", "2", "3"}),
              "stumm 2, abgewiesen 3, geantwortet 1");
    EXPECT_EQ(TranslateText("Browser", "not known"), "not known");
    SetTextTranslator(nullptr);
}

// The list library's and the engine's reasons: each pattern asked for at its source, parts (some
// themselves translated) filled in afterwards. Marked forms put the parts in another order.
std::string MarkedReasons(const char* context, const char* text) {
    static const std::map<std::string, std::string> known{
        {"Window|added entry %1 at line %2 of %3", "[%3: %1 @ %2]"},
        {"Window|entry %1 is taken: the window finds its key at line %2", "[%1 taken, line %2]"},
        {"Window|the entry's address %1 is not an address the window can query: %2", "[%2 <- %1]"},
        {"Window|%1 is %2", "[%1 = %2]"},
        {"Window|no host's address", "[nobody]"},
        {"Browser|%1 from %2", "[%2 says %1]"},
        {"Browser|host unreachable", "[no host]"},
        {"Browser|the reply is %1 bytes long; at most %2 are read", "[%2 < %1]"},
        {"Window|%1 error #%2", "[#%2 in %1]"},
        {"Window|Send timeout", "[send late]"},
        {"Window|An archive error occurred on %1: %2.", "[%1: %2]"},
        {"Window|an attempt to read past the end", "[past the end]"},
    };
    errno = EBADF; // a lookup may touch errno; TranslateText must not pass that on
    const auto it = known.find(std::string(context) + "|" + text);
    return it == known.end() ? text : it->second;
}

std::string MessageOf(const CException& e) {
    char text[512] = "";
    EXPECT_TRUE(e.GetErrorMessage(text, sizeof text, nullptr));
    return text;
}

CBlockingSocketException SocketException(const char* operation, int code) {
    ws::WSASetLastError(code);
    return CBlockingSocketException(operation);
}

TEST(TranslatedReasons, ListAndEngineTextsFillTheTranslatedPatternAndStayEnglishWithoutATranslator) {
    const std::string path = "/home/u/address.ini";
    const std::string file = EntryLine(0, "127.0.0.9", "Club", false, "\n");
    const struct {
        const char* what;
        std::function<std::string()> text;
        std::string english, marked;
    } cases[] = {
        {"an edit's result",
         [&] {
             ListEdit added;
             added.done = true, added.entry = 6, added.line = 8, added.path = path;
             return DoneText(added);
         },
         "added entry 6 at line 8 of /home/u/address.ini", "[/home/u/address.ini: 6 @ 8]"},
        {"an add refused", [&] { return AddAddressEntry(file, true, "127.0.0.10", "Other", 0).error; },
         "entry 0 is taken: the window finds its key at line 1", "[0 taken, line 1]"},
        {"a reason inside a reason", [] { return EntryAddressProblem("0.0.0.0"); },
         "the entry's address \"0.0.0.0\" is not an address the window can query: \"0.0.0.0\" is no host's "
         "address",
         "[[\"0.0.0.0\" = [nobody]] <- \"0.0.0.0\"]"},
        {"an ICMP error",
         [] {
             SocketError e;
             e.icmp = true, e.type = 3, e.code = 1, e.hasOffender = true;
             AddressText from;
             std::string error;
             EXPECT_TRUE(ParseAddressText("127.0.0.9", from, error)) << error;
             e.offender = from.endpoint;
             e.offender.port = 0;
             return IcmpErrorText(e);
         },
         "host unreachable from 127.0.0.9", "[127.0.0.9 says [no host]]"},
        {"a reply too long",
         [] {
             SweepResult result;
             const std::string reply(kReplyBufferSize + 1, 'x');
             ReadSweepReply(reply.data(), 2000, result);
             return result.error;
         },
         "the reply is 2000 bytes long; at most 1024 are read", "[1024 < 2000]"},
        // The boxes of an exception that leaves a handler.
        {"a socket failure", [] { return MessageOf(SocketException("SendDatagram", 10093)); },
         "SendDatagram error #10093", "[#10093 in SendDatagram]"},
        {"a socket time-out", [] { return MessageOf(SocketException("Send timeout", 0)); }, "Send timeout",
         "[send late]"},
        {"an archive error",
         [] { return MessageOf(CArchiveException(CArchiveException::endOfFile, "address.ini")); },
         "An archive error occurred on address.ini: an attempt to read past the end.",
         "[address.ini: [past the end]]"},
    };
    for (const auto& c : cases) {
        SetTextTranslator(nullptr);
        EXPECT_EQ(c.text(), c.english) << c.what;
        SetTextTranslator(&MarkedReasons);
        errno = EACCES;
        EXPECT_EQ(c.text(), c.marked) << c.what;
        EXPECT_EQ(errno, EACCES) << c.what;
    }
    SetTextTranslator(nullptr);
}

} // namespace
