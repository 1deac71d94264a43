/*
 * Turns the parser's jump answer into TFindResult rows by looking for a record's end first and
 * then cutting its fields at the dollar signs.
 */
#include "FindResult.h"

#include <cstdlib>

#include "SymbolTree.h"

namespace {

// In the manner of the C library's decimal conversion: blanks, a sign, digits; no digits give 0.
int CNumber(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

int ParseFindResultText(const std::string& text, std::vector<TFindResult>& list, const std::string& activeFile) {
    size_t position = 0;
    int count = 0;
    for (;;) {
        const size_t end = text.find("$`", position);
        if (end == std::string::npos)
            return count;
        std::string fields[5];
        size_t start = position;
        bool complete = true;
        for (int f = 0; f < 5; ++f) {
            const size_t dollar = text.find('$', start);
            if (dollar == std::string::npos) {
                complete = false;
                break;
            }
            fields[f] = text.substr(start, dollar - start);
            start = dollar + 1;
            // The text's closing '$' is the one that opens the end mark, so before the fifth field
            // start must still lie before end. Otherwise a short record would take fields from the
            // next one. An empty text puts start right on end and so counts as malformed too.
            if (f < 4 && start >= end) {
                complete = false;
                break;
            }
        }
        if (!complete)
            return count;
        TFindResult r;
        r.Image = KindToImage(CNumber(fields[0]));
        r.File = fields[1].empty() ? activeFile : fields[1];
        r.Line = CNumber(fields[2]);
        r.Column = CNumber(fields[3]);
        r.Text = fields[4];
        list.push_back(std::move(r));
        ++count;
        position = end + 2;
    }
}
