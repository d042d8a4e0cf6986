// The logic's side of the translation: a text composed at run time asks for its pattern and fills
// in its parts; a text shown as it is goes to the toolkit in English, for the toolkit to translate.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/ServerFinderDlg.h"
#include "platform/core/Translation.h"
#include "resources/ResourceIds.h"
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

} // namespace
