/*
 * Writes a catalogue's pairs in list order, one record per line, passing both paths through the
 * escaper so that a separator inside a name cannot split the record.
 */
#include "cli/PlainReport.h"

namespace orvanel {

std::string EscapedPathText(const std::string& path)
{
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        switch (c) {
        // Escaped as well, so a name holding a backslash followed by the letter t stays distinct
        // from one holding a tab.
        case '\\':
            text += "\\\\";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += c;
        }
    }
    return text;
}

void WritePlainReport(std::ostream& out, const Catalogue& catalogue)
{
    for (int i = 0; i < catalogue.PairCount(); ++i) {
        const TPicturePair& pair = catalogue.PairList[i];
        out << static_cast<long long>(pair.Similarity) << '\t' << EscapedPathText(catalogue.FullPath(pair.PicIndex1))
            << '\t' << EscapedPathText(catalogue.FullPath(pair.PicIndex2)) << '\n';
    }
}

}  // namespace orvanel
