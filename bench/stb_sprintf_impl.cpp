// The stb_sprintf peer, compiled into the program as its single header is
// meant to be: this file holds its definitions and nothing else, built with
// its warnings silenced (they are the header's, not ours).
#define STB_SPRINTF_IMPLEMENTATION
#include <stb_sprintf.h>
