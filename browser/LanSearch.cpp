#include "browser/LanSearch.h"

#include <string>

#include "platform/core/Translation.h"

void LanSearch::Start(const DiscoveryOptions& options) {
    EngineWorker::Start([options](Pass& pass) mutable {
        DiscoveryOutcome outcome;
        try {
            CDiscovery discovery(std::move(options));
            const Pass::Attachment attached(pass, [&discovery] { discovery.Cancel(); });
            if (attached)
                outcome = discovery.Run([&pass](const DiscoveredServer& s) { pass.Post(s); });
        } catch (const std::exception& e) {
            outcome.kind = DiscoveryOutcome::Kind::Refused;
            outcome.reason =
                FillText(TranslateText("Browser", "the query engine could not start: %1"), {e.what()});
        }
        return outcome;
    });
}
