#pragma once
// The command line's face of a running search: keeps the progress captions
// for the closing summary and, on a terminal, draws a progress bar on stderr.

#include "SearchObserver.h"

#include <chrono>
#include <string>

namespace orvanel {

class TerminalProgress : public SearchObserver {
public:
    explicit TerminalProgress(bool drawBar) : drawBar_(drawBar) {}

    void FilesCountChanged(const std::string& caption) override;
    void DuplicatesFoundChanged(const std::string& caption) override;
    void Finish();  // clears the bar

    const std::string& FilesCountCaption() const { return filesCount_; }
    const std::string& DuplicatesFoundCaption() const { return duplicatesFound_; }

private:
    void Draw(bool force);

    bool drawBar_;
    std::string filesCount_ = "Total pictures scanned: 0 / 0";
    std::string duplicatesFound_ = "Similar pictures found: 0";
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace orvanel
