#pragma once
// How a running search talks to whoever shows it (the window, the command line,
// a test): counts go out, and the search asks at each of its stop points
// whether it is to stop. Each face turns the counts into its own words.
//
// Threading: every method is called on the thread that runs the search. An
// observer that lets another thread ask for a stop answers `IsCanceled` from
// an atomic flag; one that shows the counts on another thread forwards them.

namespace orvanel {

class SearchObserver {
public:
    virtual ~SearchObserver() = default;

    // Pictures the analysis has reached out of the `total` catalogued. While
    // the folders are scanned `reached` is 0 and `total` grows, every tenth
    // picture.
    virtual void PicturesCounted(int reached, int total)
    {
        (void)reached;
        (void)total;
    }
    // Pairs found so far, after each new one.
    virtual void PairsFound(int count) { (void)count; }
    // Asked once per folder file type, after each picture catalogued and
    // before each picture analysed. Once true, it stays true for this search:
    // the search ends at once, keeping what it found.
    virtual bool IsCanceled() { return false; }
    // Asked, as often as every few milliseconds, while the search waits for a
    // picture that takes long to load: whether a stop has been asked for. It
    // is no stop point: a true answer ends the wait, and IsCanceled, asked
    // next, decides. An observer that lets another thread ask for a stop
    // answers it from the same atomic flag.
    virtual bool StopRequested() { return false; }
};

}  // namespace orvanel
