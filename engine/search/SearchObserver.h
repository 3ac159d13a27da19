#pragma once
// How a running search talks to whoever shows it (the window, the command line,
// a test): progress captions go out, and `Yield` marks each point where the
// search may notice a stop request.
//
// Threading: every method is called on the thread that runs the search. A
// window that runs the search on a worker thread forwards the captions to its
// own thread; the stop request itself is `Catalogue::SearchStopped`, which any
// thread may set.

#include <string>

namespace orvanel {

class SearchObserver {
public:
    virtual ~SearchObserver() = default;

    // The running count: "Total pictures scanned: a / b".
    virtual void FilesCountChanged(const std::string& caption) { (void)caption; }
    // "Similar pictures found: n".
    virtual void DuplicatesFoundChanged(const std::string& caption) { (void)caption; }
    // Called once per folder entered, once per candidate file and once per
    // picture analysed: the places where a stop request is taken up.
    virtual void Yield() {}
};

}  // namespace orvanel
