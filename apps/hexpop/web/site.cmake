# The browser's copy of the program, as a static site in <build>/site:
#   index.html   the page (shell.html, with the script's tag in its place)
#   hexpop.js    the runtime and the glue, hexpop_pre.js first
#   hexpop.wasm  the program
#   hexpop.data  the resource directory, mounted at /res, and the default
#                font of system-font labels at its desktop path
set(HEXPOP_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(HEXPOP_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)  # hx::LabelTTF::kDefaultFontFile (fonts-dejavu-core)
set_target_properties(hexpop PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${HEXPOP_SITE_DIR})
target_link_options(hexpop PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  # SDL's audio calls these from its own JavaScript, which does not declare
  # them (a file: their '$' does not pass through the build tool)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/audio_funcs.json
  -sEXPORTED_FUNCTIONS=_main,_hexpop_web_pageHidden,_hexpop_web_answer
  "SHELL:--pre-js ${web}/hexpop_pre.js"
  "SHELL:--preload-file ${HEXPOP_WEB_RES}@/res"
  "SHELL:--preload-file ${HEXPOP_WEB_FONT}@${HEXPOP_WEB_FONT}")
set_property(TARGET hexpop APPEND PROPERTY LINK_DEPENDS ${web}/hexpop_pre.js ${HEXPOP_WEB_RES}/qvfiles.dat)

# The page: emscripten's shell format, its script placeholder filled here
# (the program is linked as hexpop.js, not as the page itself).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web}/shell.html)
file(READ ${web}/shell.html shell)
string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"hexpop.js\"></script>" shell "${shell}")
file(WRITE ${HEXPOP_SITE_DIR}/index.html "${shell}")
