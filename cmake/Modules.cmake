# Every library of the game is one folder of sources, picked up by glob so that adding a
# file never needs a CMake edit.
function(tk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # The fuzz build uses clang, whose warnings differ; it must not stop on them.
  if(NOT TK_FUZZ)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 reports impossible overlaps inside std::string copies at -O3 (GCC bug 105651).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A module's detail/ folder is its own: the public root links every entry of the folder but
# detail/, and a second root holding detail/ alone is given to the module privately and to
# `<target>_detail`, which only the few engine modules (and tests) that must look inside link.
# Entries are globbed at configure time, so the glob re-runs when a file is added or removed.
function(tk_detail_roots target folder root)
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  set(public ${root}/${folder})
  # Trees configured before the split hold one link to the whole folder.
  if(IS_SYMLINK ${public})
    file(REMOVE ${public})
  endif()
  file(MAKE_DIRECTORY ${public})
  file(GLOB stale LIST_DIRECTORIES true ${public}/*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  foreach(entry ${entries})
    if(NOT entry STREQUAL "detail")
      file(CREATE_LINK ${dir}/${entry} ${public}/${entry} SYMBOLIC)
    endif()
  endforeach()

  set(private ${PROJECT_BINARY_DIR}/include-detail/${target})
  file(MAKE_DIRECTORY ${private}/${folder})
  if(NOT IS_SYMLINK ${private}/${folder}/detail)
    file(CREATE_LINK ${dir}/detail ${private}/${folder}/detail SYMBOLIC)
  endif()
  add_library(${target}_detail INTERFACE)
  target_include_directories(${target}_detail INTERFACE ${private})
  target_link_libraries(${target} PRIVATE ${target}_detail)
endfunction()

# tk_module(<target> <folder> [DEPS <targets>...] [PRIVATE <targets>...])
#
# <folder> is relative to src/ and is also the include prefix ("platform/core/Log.h"). A module
# sees its own headers and those of the modules in DEPS (and theirs), nothing else: each one gets
# an include root in the build tree holding a link to its folder only, so including a header of
# an undeclared module fails to compile. DEPS are part of the module's interface; PRIVATE ones
# (the third-party libraries an engine module wraps) stay inside it.
function(tk_module target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    # A facility whose sources are all headers still gets a library target.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int unused; }\n")
    set(sources ${stub})
  endif()
  add_library(${target} STATIC ${sources})

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(EXISTS ${dir}/detail)
    tk_detail_roots(${target} ${folder} ${root})
  elseif(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})

  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE})
  tk_warnings(${target})
endfunction()

# tk_game_module(<folder> [DEPS <game folders>...]): the library tk_game_<folder> over
# src/<folder>, which may use the engine layer and the game folders named in DEPS.
function(tk_game_module folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  list(TRANSFORM ARG_DEPS PREPEND tk_game_)
  tk_module(tk_game_${folder} ${folder} DEPS tk_platform ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY TK_GAME_FOLDERS ${folder})
endfunction()

# tk_game(): the library tk_game over every game module, for content, the executable and the
# tests. Stops the configuration if a folder of src/ has no tk_game_module line, so its sources
# can never be left out of the build unnoticed.
function(tk_game)
  get_property(folders GLOBAL PROPERTY TK_GAME_FOLDERS)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${entry} AND NOT entry STREQUAL "platform"
       AND NOT entry IN_LIST folders)
      message(FATAL_ERROR "src/${entry} is a game folder without a library: add "
                          "tk_game_module(${entry} DEPS ...) to src/CMakeLists.txt")
    endif()
  endforeach()
  list(TRANSFORM folders PREPEND tk_game_)
  add_library(tk_game INTERFACE)
  target_link_libraries(tk_game INTERFACE ${folders})
endfunction()
