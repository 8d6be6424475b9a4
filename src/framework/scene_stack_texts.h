// scene_stack_texts.h - the GBK texts of the scene stack (internal header)
//
// Held as GBK bytes with the text in a trailing comment; the scene-stack test
// checks each literal against qv_utf8ToGbk of its text.
#pragma once

// Log line of a pop below the root (qv_scenePopToLevel): the level and the stack string
inline constexpr char QV_TXT_SCENE_POP_OUT_OF_RANGE_F[] =
    "\xb3\xac\xb3\xf6\xb3\xa1\xbe\xb0\xd5\xbb\xbd\xe7\xcf\xde"
    "level=%d\xa3\xba%s";  // 超出场景栈界限level=%d：%s
