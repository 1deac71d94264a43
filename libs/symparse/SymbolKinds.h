/*
 * Names the kinds of parsed symbols and sorts them into classes, types, functions, data and
 * members through small tests on a plain int. A member's kind can be folded with its access into
 * one of the kinds 39 to 44. None of the tests accepts those, so a caller has to test the parser
 * kind first and convert it with AccessKind afterwards.
 */
#pragma once
// The parser kinds the IDE's tables read (0 to 44). Kinds 39 to 44 carry a member's access and are used in
// the project and member texts; the per-file texts and GetDisplayType use 0 to 38.
enum TSymbolKind : int {
    SK_Unknown = 0,
    SK_Macro = 1,
    SK_Directive = 2,
    SK_Class = 3,
    SK_Struct = 4,
    SK_ClassDecl = 5,
    SK_StructDecl = 6,
    SK_UnionDecl = 7,
    SK_ClassTemplate = 8,
    SK_StructTemplate = 9,
    SK_Enum = 10,
    SK_EnumConstant = 11,
    SK_Union = 12,
    SK_Prototype = 13,
    SK_TemplatePrototype = 14,
    SK_Variable = 15,
    SK_FunctionPointer = 16,
    SK_Typedef = 17,
    SK_FunctionTypedef = 18,
    SK_Function = 19,
    SK_UsingDeclaration = 20,
    SK_UsingDirective = 21,
    SK_Namespace = 22,
    SK_NamespaceAlias = 23,
    SK_Include = 24,
    SK_IfDirective = 25,
    SK_IfdefDirective = 26,
    SK_IfndefDirective = 27,
    SK_ElifDirective = 28,
    SK_ElseDirective = 29,
    SK_EndifDirective = 30,
    SK_UndefDirective = 31,
    SK_PragmaDirective = 32,
    SK_ErrorDirective = 33,
    SK_Constant = 34,
    SK_MethodPrototype = 35,
    SK_Method = 36,
    SK_MemberVariable = 37,
    SK_MemberFunctionPointer = 38,
    SK_PublicMethod = 39,
    SK_ProtectedMethod = 40,
    SK_PrivateMethod = 41,
    SK_PublicData = 42,
    SK_ProtectedData = 43,
    SK_PrivateData = 44,
};

enum TAccess : int { AC_None = 0, AC_Public = 1, AC_Protected = 2, AC_Private = 3 };

inline bool IsClassKind(int k) {
    return k == SK_Class || k == SK_Struct || k == SK_Union || k == SK_ClassTemplate || k == SK_StructTemplate;
}
// The Decl kinds 5 to 7 are accepted neither here nor in IsClassKind; SK_Union gets in through
// IsClassKind.
inline bool IsTypeKind(int k) {
    return IsClassKind(k) || k == SK_Enum || k == SK_Typedef || k == SK_FunctionTypedef;
}
inline bool IsFunctionKind(int k) {
    return k == SK_Prototype || k == SK_TemplatePrototype || k == SK_Function || k == SK_MethodPrototype ||
           k == SK_Method;
}
inline bool IsDataKind(int k) {
    return k == SK_Variable || k == SK_FunctionPointer || k == SK_MemberVariable || k == SK_MemberFunctionPointer;
}
inline bool IsMemberKind(int k) {
    return k == SK_MethodPrototype || k == SK_Method || k == SK_MemberVariable || k == SK_MemberFunctionPointer;
}
// A member's kind with its access (39 to 44); other kinds unchanged.
inline int AccessKind(int kind, int access) {
    bool method = kind == SK_MethodPrototype || kind == SK_Method;
    bool data = kind == SK_MemberVariable || kind == SK_MemberFunctionPointer;
    // Access has no effect on other kinds: SK_Function stays 19 whatever access is given.
    if (!method && !data)
        return kind;
    // AC_None falls through to the last line together with AC_Public: SK_Method (36) gives 40 for
    // AC_Protected, 41 for AC_Private and 39 for the rest.
    if (access == AC_Protected)
        return method ? SK_ProtectedMethod : SK_ProtectedData;
    if (access == AC_Private)
        return method ? SK_PrivateMethod : SK_PrivateData;
    return method ? SK_PublicMethod : SK_PublicData;
}
