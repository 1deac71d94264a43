/*
 * Gives a breakpoint's condition with XML entities encoded, leaving the stored text raw.
 */
#include "Breakpoint.h"

#include "vXml.h"

std::string TBreakpoint::GetEncodedCondition() const {
    std::string s = condition;
    XmlEncode(s);
    return s;
}
