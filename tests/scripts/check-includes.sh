#!/usr/bin/env bash
# scripts/check-includes on two small trees: the clean one passes (a circle inside a top-level build folder is no
# unit of the project), the broken one fails naming each circle of units or folders and each include against the
# layers, ide/build included, and code intelligence's include of the editor window.
set -u
check=$1
trees=$2
status=0
if ! out=$("$check" "$trees/clean") || [ -n "$out" ]; then
    echo "the clean tree fails:"
    echo "$out"
    status=1
fi
expected="include circle: ide/build/MessageForm <-> ide/build/MessagePropertiesForm
kept out: ide/codeintel/Completion.cpp includes ide/editor/EditorForm (code intelligence works with an editor through EditorLink.h)
layer breach: common/Model.cpp includes ide/ui/Action (common may not include ide/ui)
layer breach: ide/editor/Navigation.cpp includes ide/codeintel/CurrentBuilder (ide/editor may not include ide/codeintel)
layer breach: ide/search/SearchingFiles.cpp includes ide/build/MainThreadCalls (ide/search may not include ide/build)
layer breach: msghandlers/Crane/Crane.cpp includes ide/ui/Action (msghandlers/Crane may not include ide/ui)
folder circle: ide/codeintel <-> ide/editor"
if out=$("$check" "$trees/broken"); then
    echo "the broken tree passes"
    status=1
fi
if [ "$out" != "$expected" ]; then
    echo "the broken tree's report differs:"
    diff <(echo "$expected") <(echo "$out")
    status=1
fi
exit $status
