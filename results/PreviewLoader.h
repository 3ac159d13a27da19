#pragma once
// Loads the pair preview off the window's thread: both sides are decoded at
// once on a small pool of threads, and the pair is handed back, whole, on the
// thread that owns the loader.
//
// Only the newest request counts: a new request or `Cancel` makes every older
// one stale. A stale load that has not started is skipped, one that is running
// finishes unseen; its result is never delivered.
//
// Threading: create and use on one thread (the window's); `Loaded` arrives on
// it through its event loop. Destroying the loader waits for running decodes.

#include "results/PairPreview.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace orvanel {

class PreviewLoader : public QObject {
    Q_OBJECT

public:
    explicit PreviewLoader(QObject* parent = nullptr);
    ~PreviewLoader() override;

    void Load(PairPreviewRequest request);
    void Cancel();
    // A request is being loaded and has not been delivered yet.
    bool Pending() const { return current_ != nullptr; }
    // Called on a decoding thread before each side is decoded; lets a test
    // count the decodes or hold one. Set it while nothing is being loaded.
    void SetDecodeProbe(std::function<void()> probe) { decodeProbe_ = std::move(probe); }

signals:
    // A load began; `Loaded` follows unless it is cancelled or overtaken.
    void Started();
    void Loaded(const orvanel::PairPreviewContent& content);

private:
    struct Job;
    void Finish(const std::shared_ptr<Job>& job);

    QThreadPool pool_;
    std::shared_ptr<Job> current_;
    std::function<void()> decodeProbe_;
};

}  // namespace orvanel
