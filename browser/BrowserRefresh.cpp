#include "browser/BrowserRefresh.h"

#include <string>

#include "platform/core/Translation.h"

void BrowserRefresh::Start(std::vector<Endpoint> targets, const SweepOptions& options) {
    EngineWorker::Start([targets = std::move(targets), options](Pass& pass) mutable {
        std::string failure;
        try {
            CSweep sweep(std::move(options));
            const Pass::Attachment attached(pass, [&sweep] { sweep.Cancel(); });
            if (attached)
                sweep.Run(targets, [&pass](const SweepResult& r) { pass.Post(r); });
        } catch (const std::exception& e) {
            // Without an event loop no server can be asked; each one says why.
            failure = e.what();
        }
        if (!failure.empty()) {
            for (size_t i = 0; i < targets.size(); ++i) {
                SweepResult r;
                r.index = i;
                r.status = SweepStatus::Error;
                r.error =
                    FillText(TranslateText("Browser", "the query engine could not start: %1"), {failure});
                r.systemRefused = true;
                pass.Post(std::move(r));
            }
        }
        return RefreshEnd{};
    });
}
