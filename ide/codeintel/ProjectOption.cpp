/*
 * Caches one parser option for the project's files and rebuilds it when the list's stamp or the
 * parser's binding has changed.
 */
#include "ProjectOption.h"

#include "SourceParser.h"

int TProjectOption::Get(TSourceParser& parser, const TProjectFiles& files) {
    if (option != 0 && stamp == files.Stamp && binding == parser.Binding())
        return option;
    Release(parser);
    option = parser.NewOption();
    for (const std::string& f : files.List())
        parser.AddPath(option, f.c_str());
    stamp = files.Stamp;
    binding = parser.Binding();
    return option;
}

void TProjectOption::Release(TSourceParser& parser) {
    // An option made under another binding is only forgotten, not deleted.
    if (option != 0 && binding == parser.Binding() && parser.Bound())
        parser.DeleteOption(option);
    option = 0;
}
