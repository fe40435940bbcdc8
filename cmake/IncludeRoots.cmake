# Include roots keep the layering honest: each layer's root is a folder in the build tree
# holding symbolic links to its own source folders only, so "game/..." is not found from an
# engine file, nor "content/..." from a game file. A target sees its own root plus the roots
# of the targets it links (PUBLIC), that is, the layers below it.

set(HERO_INCLUDE_ROOTS_DIR ${CMAKE_BINARY_DIR}/include-roots)

# hero_include_root(<name> <folder>...)
# Makes ${HERO_INCLUDE_ROOTS_DIR}/<name> with a link per folder (paths relative to the
# source root, nested ones such as engine/object allowed) and sets HERO_<NAME>_INCLUDE_ROOT
# (upper case, '-' as '_') in the caller's scope.
function(hero_include_root name)
  set(root ${HERO_INCLUDE_ROOTS_DIR}/${name})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "hero_include_root(${name}): no folder ${CMAKE_SOURCE_DIR}/${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(IS_SYMLINK ${root}/${folder})
      file(REMOVE ${root}/${folder})  # the link itself, never what it points to
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  string(TOUPPER ${name} var)
  string(REPLACE "-" "_" var ${var})
  set(HERO_${var}_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# One root per layer. The engine's facilities and core share the engine root unless the
# engine's own CMake makes finer ones with hero_include_root.
hero_include_root(engine engine)
hero_include_root(game game)
hero_include_root(content content)
hero_include_root(app app)
