# The layers of the house and what each may link. The layers are declared
# from the bottom of the house up, in the order of the Layout table of the
# root README.md, and each may link:
#
# - the layers below it, but those named after EXCEPT and those that may
#   link a Qt module it may not (a layer without widgets links no layer
#   with them);
# - of Qt, the modules named after QT (Qt6::<module>);
# - of other packages and the house's targets that are no layer (system
#   libraries, imported targets, helpers), those named after PACKAGES.
#
# Everything else is refused. Links count directly and through what the
# layer links (private links of a static library included): a layer reached
# through another must be one the layer may link, and so must each Qt
# module; another package or helper is the business of the layer that links
# it. A layer links what it is built from too, whichever property of the
# target (or of its interface, INTERFACE_<property>) holds it:
#
# - the object libraries of its sources ($<TARGET_OBJECTS:...>) with what
#   they link; an object library made in another layer's folder is a part
#   of that layer;
# - the libraries of its linker options, flags and archiver options
#   (LINK_OPTIONS, LINK_FLAGS, STATIC_LIBRARY_OPTIONS, STATIC_LIBRARY_FLAGS
#   and the <property>_<CONFIG> of the configurations built): -l<library>,
#   -l <library>, --library=<library>, a library's file, $<TARGET_FILE:...>
#   and the like, also inside -Wl,, LINKER:, SHELL: and generator
#   expressions;
# - the layers of the files and folders it names: its sources (absolute or
#   relative to its folder), include and link folders, precompiled headers,
#   and the absolute paths of its compiler options (COMPILE_OPTIONS and
#   COMPILE_FLAGS, also those of each of its source files, with their
#   INCLUDE_DIRECTORIES: -I, -isystem, -iquote, -include and the like, but
#   the values of -D) and of its linker options (-L, an object file).
#
# The folders of a layer are its source and build folders and its include
# folders; a path belongs to the layers of the deepest of these that holds
# it (/a/b holds /a/b/c, not /a/bc). What lies in a target's own folders is
# its own (sources generated in its build folder too), and so is what lies
# in the folder it is made in. A link counts wherever it is written: CMake's
# markers around a link written in another folder (::@(...)) are taken
# away, and an alias counts as the target it names; a link its users get
# (INTERFACE_LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES_DIRECT) counts as
# its own. Not seen: relative paths in compiler and linker options, the
# flags of the whole build (CMAKE_<LANG>_FLAGS, CMAKE_<TYPE>_LINKER_FLAGS)
# and what a custom command adds when the build runs. Layers.cmake checks
# the build's targets against these rules when the build is configured;
# cmake/tests/layers checks the rules themselves.

# Declares the next layer up: lnw_layer(<target> [EXCEPT <layer>...]
# [QT <module>...] [PACKAGES <name>...]).
function(lnw_layer target)
  cmake_parse_arguments(ARG "" "" "EXCEPT;QT;PACKAGES" ${ARGN})
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  if(target IN_LIST layers)
    message(FATAL_ERROR "The layer ${target} is declared twice")
  endif()
  foreach(layer IN LISTS ARG_EXCEPT)
    if(NOT layer IN_LIST layers)
      message(FATAL_ERROR "${target} excepts ${layer}, which is no layer below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY LNW_LAYERS ${target})
  set_property(GLOBAL PROPERTY LNW_LAYER_EXCEPT_${target} ${ARG_EXCEPT})
  set_property(GLOBAL PROPERTY LNW_LAYER_QT_${target} ${ARG_QT})
  set_property(GLOBAL PROPERTY LNW_LAYER_PACKAGES_${target} ${ARG_PACKAGES})
endfunction()

# The rules of layer `target` into the caller's variables: the house's
# layers (layers), the layer's place among them (position), its exceptions
# (except), Qt modules (qt) and other packages (packages).
macro(_lnw_layer_rules target)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  get_property(except GLOBAL PROPERTY LNW_LAYER_EXCEPT_${target})
  get_property(qt GLOBAL PROPERTY LNW_LAYER_QT_${target})
  get_property(packages GLOBAL PROPERTY LNW_LAYER_PACKAGES_${target})
  list(FIND layers ${target} position)
endmacro()

# What `target` may link, in `out`: the layers below it but its exceptions
# and those with Qt modules it may not link, the Qt modules (as
# Qt6::<module>) and the other packages of its list. Kept until the next
# layer is declared.
function(lnw_layer_may_link target out)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  list(LENGTH layers declared)
  get_property(kept GLOBAL PROPERTY LNW_LAYER_MAY_${declared}_${target} SET)
  if(kept)
    get_property(may GLOBAL PROPERTY LNW_LAYER_MAY_${declared}_${target})
    set(${out} ${may} PARENT_SCOPE)
    return()
  endif()
  _lnw_layer_rules(${target})
  set(may)
  if(position GREATER 0)
    list(SUBLIST layers 0 ${position} below)
    foreach(layer IN LISTS below)
      get_property(theirs GLOBAL PROPERTY LNW_LAYER_QT_${layer})
      set(more ${theirs})
      if(qt)
        list(REMOVE_ITEM more ${qt})
      endif()
      if(NOT layer IN_LIST except AND NOT more)
        list(APPEND may ${layer})
      endif()
    endforeach()
  endif()
  list(TRANSFORM qt PREPEND "Qt6::")
  list(APPEND may ${qt} ${packages})
  set_property(GLOBAL PROPERTY LNW_LAYER_MAY_${declared}_${target} "${may}")
  set(${out} ${may} PARENT_SCOPE)
endfunction()

# The folders of the layers, for the files and folders a target names, in
# global properties: LNW_LAYER_FOLDER_PATTERN matches a path in one of them,
# the longest first (CMAKE_MATCH_1: the folder), and LNW_LAYER_FOLDER_<n>|
# <folder> holds the layers of each folder (<n>: the reading). The folders
# of a layer: its source and build folders and those of its interface (the
# generator expressions around them taken away).
function(_lnw_read_layer_folders)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  get_property(reading GLOBAL PROPERTY LNW_LAYER_FOLDER_READING)
  set(entries)
  foreach(layer IN LISTS layers)
    if(NOT TARGET ${layer})
      continue()
    endif()
    get_target_property(source ${layer} SOURCE_DIR)
    get_target_property(binary ${layer} BINARY_DIR)
    set(folders ${source} ${binary})
    get_target_property(interface ${layer} INTERFACE_INCLUDE_DIRECTORIES)
    if(interface)
      string(REGEX MATCHALL "/[^;<>$,]+" paths "${interface}")
      foreach(path IN LISTS paths)
        cmake_path(NORMAL_PATH path)
        list(APPEND folders "${path}")
      endforeach()
    endif()
    list(TRANSFORM folders REPLACE "(.)/$" "\\1")
    list(REMOVE_DUPLICATES folders)
    foreach(folder IN LISTS folders)
      set_property(GLOBAL APPEND PROPERTY "LNW_LAYER_FOLDER_${reading}|${folder}" ${layer})
      string(LENGTH "${folder}" length)
      # Sorted by length, longest first: 10000 less the length, four digits
      # for any folder shorter than 9000 characters.
      math(EXPR key "10000 - ${length}")
      list(APPEND entries "${key}|${folder}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  list(SORT entries)
  list(TRANSFORM entries REPLACE "^[0-9]+\\|" "")
  set(pattern "")
  if(entries)
    list(TRANSFORM entries REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1")
    list(JOIN entries "|" alternatives)
    # A folder ends where a path's part does: /a/b holds /a/b/c, not /a/bc.
    set(pattern "^(${alternatives})(/|$)")
  endif()
  set_property(GLOBAL PROPERTY LNW_LAYER_FOLDER_PATTERN "${pattern}")
  set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ TRUE)
endfunction()

# Marks the folders of the layers to be read again (_lnw_read_layer_folders)
# when they may have changed since they were read: when the layers or their
# include folders have (their source and build folders do not). Each change
# is a reading of its own (LNW_LAYER_FOLDER_READING, a number).
function(_lnw_layer_folders_changed)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(key "${layers}")
  foreach(layer IN LISTS layers)
    if(TARGET ${layer})
      get_target_property(folders ${layer} INTERFACE_INCLUDE_DIRECTORIES)
      string(APPEND key "|${folders}")
    endif()
  endforeach()
  get_property(readFor GLOBAL PROPERTY LNW_LAYER_FOLDERS_KEY)
  if(NOT key STREQUAL readFor)
    get_property(reading GLOBAL PROPERTY LNW_LAYER_FOLDER_READING)
    math(EXPR reading "${reading} + 1")
    set_property(GLOBAL PROPERTY LNW_LAYER_FOLDER_READING ${reading})
    set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS_KEY "${key}")
    set_property(GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ FALSE)
  endif()
endfunction()

# The layers a file or folder belongs to, in `out`: those whose folder holds
# it, the longest such folder only (several layers when they share it); none
# when it lies in no layer's folder. The folders of the layers are read when
# a folder is first asked for; the answer for a path is kept as long as
# they are (LNW_LAYER_FOLDER_<n>@<path>).
function(_lnw_folder_layers path out)
  get_property(read GLOBAL PROPERTY LNW_LAYER_FOLDERS_READ)
  if(NOT read)
    _lnw_read_layer_folders()
  endif()
  get_property(reading GLOBAL PROPERTY LNW_LAYER_FOLDER_READING)
  get_property(known GLOBAL PROPERTY "LNW_LAYER_FOLDER_${reading}@${path}" SET)
  if(known)
    get_property(owners GLOBAL PROPERTY "LNW_LAYER_FOLDER_${reading}@${path}")
    set(${out} ${owners} PARENT_SCOPE)
    return()
  endif()
  get_property(pattern GLOBAL PROPERTY LNW_LAYER_FOLDER_PATTERN)
  set(normal "${path}")
  cmake_path(NORMAL_PATH normal)
  set(owners)
  if(pattern AND normal MATCHES "${pattern}")
    get_property(owners GLOBAL PROPERTY "LNW_LAYER_FOLDER_${reading}|${CMAKE_MATCH_1}")
  endif()
  set_property(GLOBAL PROPERTY "LNW_LAYER_FOLDER_${reading}@${path}" "${owners}")
  set(${out} ${owners} PARENT_SCOPE)
endfunction()

# What a library linked by name, by -l<name> or by file stands for: a Qt
# module (Qt6<Module>: Qt6::<Module>), a layer (its output name) or the
# library's name; a file of another library keeps its path, a target its
# name.
function(_lnw_library_of item out)
  if(item MATCHES "^-l:?(.+)$")
    set(name "${CMAKE_MATCH_1}")
  elseif(TARGET ${item} OR item MATCHES "::|^-")
    set(${out} "${item}" PARENT_SCOPE)
    return()
  else()
    set(name "${item}")
  endif()
  set(file FALSE)
  if(name MATCHES "(^|/)lib([^/]+)\\.(so|a|dylib)(\\.[0-9]+)*$")
    set(name "${CMAKE_MATCH_2}")
    set(file TRUE)
  elseif(name MATCHES "/")
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  if(name MATCHES "^Qt6(.+)$" AND NOT TARGET ${name})
    set(${out} "Qt6::${CMAKE_MATCH_1}" PARENT_SCOPE)
    return()
  endif()
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  foreach(layer IN LISTS layers)
    if(TARGET ${layer})
      get_target_property(output ${layer} OUTPUT_NAME)
      if(NOT output)
        set(output ${layer})
      endif()
      if(name STREQUAL output)
        set(${out} ${layer} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  if(file)
    set(name "${item}")
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The targets a generator expression names ($<TARGET_OBJECTS:x>,
# $<TARGET_PROPERTY:x,...>, $<TARGET_FILE:x> and the like), in `out`.
function(_lnw_targets_named text out)
  string(REGEX MATCHALL "\\$<TARGET_[A-Z_]+:[^,>]+" found "${text}")
  list(TRANSFORM found REPLACE "^\\$<TARGET_[A-Z_]+:" "")
  set(targets)
  foreach(name IN LISTS found)
    # $<TARGET_PROPERTY:prop> names a property of the target at hand.
    if(TARGET ${name})
      list(APPEND targets ${name})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The words of compiler or linker options `text`: split at spaces, at the
# commas of -Wl, and LINKER:, at the = of --option=value and at the marks of
# generator expressions and of the SHELL: and LINKER: prefixes.
function(_lnw_option_words text out)
  string(REGEX REPLACE "[ ,:<>=\"']" ";" words "${text}")
  list(REMOVE_ITEM words "" "$" "-Xlinker" "-Wl" "LINKER" "SHELL")
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# What the linker options `text` link, in `libraries`: -l<name> (also
# -l <name>, -l:<file> and --library=<name>), library files and the targets
# of generator expressions; in `paths`, the files and folders they name
# (-L<folder>, an object file, a linker script).
function(_lnw_option_links text libraries paths)
  _lnw_targets_named("${text}" names)
  _lnw_option_words("${text}" words)
  set(files)
  set(next)
  foreach(word IN LISTS words)
    if(next STREQUAL "soname")
      # The name a shared library gives itself is no library it links.
      set(next)
      continue()
    elseif(next STREQUAL "library")
      set(next)
      set(word "-l${word}")
    elseif(word MATCHES "^-?-(soname|h)$")
      set(next soname)
      continue()
    elseif(word MATCHES "^(-l|--?library)$")
      set(next library)
      continue()
    endif()
    if(word MATCHES "^-l." OR word MATCHES "lib[^/]+\\.(so|a|dylib)(\\.[0-9]+)*$")
      _lnw_library_of("${word}" name)
      list(APPEND names "${name}")
    endif()
    if(word MATCHES "^(-[A-Za-z]+)?(/.+)$")
      list(APPEND files "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${libraries} ${names} PARENT_SCOPE)
  set(${paths} ${files} PARENT_SCOPE)
endfunction()

# The files and folders the compiler options `text` name, in `out`:
# -I<folder>, -isystem <folder>, -include <file> and the like (absolute
# paths); the values of -D and -U are no files.
function(_lnw_compile_paths text out)
  string(REGEX REPLACE "(^|[; ,:>])-[DU][^; >]*" "\\1" text "${text}")
  _lnw_option_words("${text}" words)
  set(files)
  foreach(word IN LISTS words)
    if(word MATCHES "^(-[A-Za-z]+)?(/.+)$")
      list(APPEND files "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# What `current` is built from and links, as names (aliases not yet
# resolved), in `out`: its link libraries and those of its interface, the
# object libraries of its sources, the libraries of its linker options and
# the layers of the files and folders it names (its own folders not, nor
# those of the folder it is made in): its sources (a relative one lies in
# its folder), include folders, link folders, precompiled headers and the
# paths of its compiler and linker options. Of each, the target's own
# property and that of its interface (INTERFACE_<property>) count; of the
# linker flags (a string of options), those of the configurations built
# (<property>_<CONFIG>) too. A link written from another folder is wrapped
# in CMake's markers (::@(...) ... ::@), which are taken away. Kept while the
# target's values, the folders of the layers and the layers declared are
# those of the last time.
function(_lnw_built_from current out)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  get_target_property(sourceDir ${current} SOURCE_DIR)
  get_target_property(imported ${current} IMPORTED)
  get_target_property(type ${current} TYPE)
  set(ownToo OFF)
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    set(ownToo ON)
  endif()
  # The properties read (of a target that is not built, those of its
  # interface only), each into p_<property>, then by what their values are.
  set(configs ${CMAKE_BUILD_TYPE} ${CMAKE_CONFIGURATION_TYPES})
  list(TRANSFORM configs TOUPPER)
  set(interface
      INTERFACE_LINK_LIBRARIES INTERFACE_LINK_LIBRARIES_DIRECT INTERFACE_LINK_OPTIONS
      INTERFACE_COMPILE_OPTIONS INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES
      INTERFACE_LINK_DIRECTORIES INTERFACE_PRECOMPILE_HEADERS)
  set(own LINK_LIBRARIES LINK_OPTIONS STATIC_LIBRARY_OPTIONS LINK_FLAGS STATIC_LIBRARY_FLAGS
          COMPILE_OPTIONS COMPILE_FLAGS SOURCES INCLUDE_DIRECTORIES LINK_DIRECTORIES
          PRECOMPILE_HEADERS)
  foreach(config IN LISTS configs)
    list(APPEND own LINK_FLAGS_${config} STATIC_LIBRARY_FLAGS_${config})
  endforeach()
  foreach(property IN LISTS interface own)
    get_property(p_${property} TARGET ${current} PROPERTY ${property})
  endforeach()
  if(NOT ownToo)
    foreach(property IN LISTS own)
      set(p_${property} "")
    endforeach()
  endif()
  set(LINKS ${p_LINK_LIBRARIES} ${p_INTERFACE_LINK_LIBRARIES} ${p_INTERFACE_LINK_LIBRARIES_DIRECT})
  set(LINKER ${p_LINK_OPTIONS} ${p_INTERFACE_LINK_OPTIONS} ${p_STATIC_LIBRARY_OPTIONS} ${p_LINK_FLAGS}
             ${p_STATIC_LIBRARY_FLAGS})
  foreach(config IN LISTS configs)
    list(APPEND LINKER ${p_LINK_FLAGS_${config}} ${p_STATIC_LIBRARY_FLAGS_${config}})
  endforeach()
  set(COMPILER ${p_COMPILE_OPTIONS} ${p_INTERFACE_COMPILE_OPTIONS} ${p_COMPILE_FLAGS})
  set(FOLDERS ${p_INCLUDE_DIRECTORIES} ${p_INTERFACE_INCLUDE_DIRECTORIES} ${p_LINK_DIRECTORIES}
              ${p_INTERFACE_LINK_DIRECTORIES} ${p_PRECOMPILE_HEADERS} ${p_INTERFACE_PRECOMPILE_HEADERS})
  # The compiler options and include folders of each of its source files.
  foreach(file IN LISTS p_SOURCES)
    if(NOT file MATCHES "\\$<")
      if(NOT IS_ABSOLUTE "${file}")
        set(file "${sourceDir}/${file}")
      endif()
      foreach(property COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value "${file}" TARGET_DIRECTORY ${current} ${property})
        if(value AND property STREQUAL "INCLUDE_DIRECTORIES")
          list(APPEND FOLDERS ${value})
        elseif(value)
          list(APPEND COMPILER ${value})
        endif()
      endforeach()
    endif()
  endforeach()
  set(SOURCES ${p_SOURCES} ${p_INTERFACE_SOURCES})
  if(LINKS)
    string(REGEX REPLACE "::@(\\([^)]*\\)|<[^>]*>)?" "" LINKS "${LINKS}")
  endif()
  get_property(reading GLOBAL PROPERTY LNW_LAYER_FOLDER_READING)
  list(LENGTH layers declared)
  set(key "${reading}|${declared}|${LINKS}|${LINKER}|${COMPILER}|${SOURCES}|${FOLDERS}")
  get_property(keptFor GLOBAL PROPERTY LNW_LAYER_BUILT_FROM_KEY_${current})
  if(key STREQUAL keptFor)
    get_property(names GLOBAL PROPERTY LNW_LAYER_BUILT_FROM_${current})
    set(${out} ${names} PARENT_SCOPE)
    return()
  endif()

  set(names)
  set(paths)
  foreach(item IN LISTS LINKS)
    if(item MATCHES "\\$<")
      # Of a generator expression, the targets and the imported names, and
      # the libraries of the linker flags in it.
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" tokens "${item}")
      foreach(token IN LISTS tokens)
        if(TARGET ${token} OR token MATCHES "::")
          list(APPEND names ${token})
        endif()
      endforeach()
    endif()
    if(item MATCHES "\\$<|^-")
      _lnw_option_links("${item}" more files)
      list(APPEND names ${more})
      list(APPEND paths ${files})
    elseif(NOT item STREQUAL "")
      _lnw_library_of("${item}" name)
      list(APPEND names "${name}")
    endif()
  endforeach()
  # The linker options of all the properties together, so that -l and its
  # library may be two options.
  if(LINKER)
    _lnw_option_links("${LINKER}" more files)
    list(APPEND names ${more})
    list(APPEND paths ${files})
  endif()
  if(COMPILER)
    _lnw_compile_paths("${COMPILER}" files)
    list(APPEND paths ${files})
  endif()
  # Of the sources, the files (an object library's objects are no file).
  if(SOURCES MATCHES "TARGET_OBJECTS")
    string(REGEX REPLACE "\\$<TARGET_OBJECTS:[^$<>]*>" "" files "${SOURCES}")
  else()
    set(files "${SOURCES}")
  endif()
  foreach(item IN LISTS files)
    set(parts ${item})
    if(item MATCHES "\\$<")
      string(REGEX REPLACE "[<>:,]" ";" parts "${item}")
    endif()
    foreach(file IN LISTS parts)
      if(IS_ABSOLUTE "${file}")
        list(APPEND paths "${file}")
      elseif(file MATCHES "/")
        # A bare name lies in the target's own folder.
        list(APPEND paths "${sourceDir}/${file}")
      endif()
    endforeach()
  endforeach()
  if(FOLDERS)
    string(REGEX MATCHALL "/[^;<>$,]+" files "${FOLDERS}")
    list(APPEND paths ${files})
  endif()
  # The targets that generator expressions name ($<TARGET_OBJECTS:...>,
  # $<TARGET_PROPERTY:...>, $<TARGET_FILE:...> and the like).
  set(named "${COMPILER};${SOURCES};${FOLDERS}")
  if(named MATCHES "\\$<TARGET_")
    _lnw_targets_named("${named}" more)
    list(APPEND names ${more})
  endif()

  if(paths)
    # A file or folder belongs to the layers of the deepest folder that
    # holds it: it is `current`'s own when `current` is one of them, or when
    # they are those of the folder `current` is made in (a target made in
    # another layer's folder is a part of that layer: _lnw_linked_closure).
    set(madeBy "?")
    list(REMOVE_DUPLICATES paths)
    foreach(path IN LISTS paths)
      _lnw_folder_layers("${path}" owners)
      if(owners AND NOT current IN_LIST owners AND madeBy STREQUAL "?")
        _lnw_folder_layers("${sourceDir}" madeBy)
      endif()
      if(NOT current IN_LIST owners AND NOT owners STREQUAL madeBy)
        list(APPEND names ${owners})
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY LNW_LAYER_BUILT_FROM_KEY_${current} "${key}")
  set_property(GLOBAL PROPERTY LNW_LAYER_BUILT_FROM_${current} "${names}")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# What `target` is built from and links, directly and through the house's
# own targets it reaches (imported targets and system libraries are named,
# not followed), in `all`; in `own`, what it reaches directly or through
# house targets that are no layer (its object libraries and helpers).
# Aliases resolved; a link inside a generator expression ($<LINK_ONLY:...>
# and the conditional ones) counts as a link.
function(_lnw_linked_closure target all own)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  _lnw_layer_folders_changed()
  set(seen)
  set(mine)
  set(queue ${target})
  set(ownQueue ${target})
  while(queue)
    list(POP_FRONT queue current)
    list(FIND ownQueue ${current} viaOwn)
    _lnw_built_from(${current} names)
    foreach(name IN LISTS names)
      # An alias counts as the target it names.
      if(TARGET ${name})
        get_property(aliased TARGET ${name} PROPERTY ALIASED_TARGET)
        if(aliased)
          set(name ${aliased})
        endif()
      endif()
      if(name STREQUAL target OR name STREQUAL current)
        continue()
      endif()
      if(viaOwn GREATER_EQUAL 0 AND NOT name IN_LIST mine)
        list(APPEND mine ${name})
      endif()
      if(TARGET ${name})
        get_target_property(nameImported ${name} IMPORTED)
        get_target_property(nameType ${name} TYPE)
        if(NOT nameImported AND nameType STREQUAL "OBJECT_LIBRARY")
          # Objects made in another layer's folder than that of the target
          # built from them are a part of that layer.
          get_target_property(made ${name} SOURCE_DIR)
          get_target_property(currentFolder ${current} SOURCE_DIR)
          set(owners)
          if(NOT made STREQUAL currentFolder)
            _lnw_folder_layers("${made}" owners)
          endif()
          if(owners AND NOT target IN_LIST owners AND NOT current IN_LIST owners)
            foreach(owner IN LISTS owners)
              if(NOT owner IN_LIST seen)
                list(APPEND seen ${owner})
                list(APPEND queue ${owner})
              endif()
            endforeach()
          endif()
        endif()
      endif()
      if(name IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${name})
      if(TARGET ${name})
        if(NOT nameImported)
          list(APPEND queue ${name})
          # Through a helper of the house the links are still the layer's
          # own; through another layer they are that layer's.
          if(viaOwn GREATER_EQUAL 0 AND NOT name IN_LIST layers)
            list(APPEND ownQueue ${name})
          endif()
        endif()
      endif()
    endforeach()
  endwhile()
  set(${all} ${seen} PARENT_SCOPE)
  set(${own} ${mine} PARENT_SCOPE)
endfunction()

# The links of layer `target` that its list refuses, one message each, in
# `out` (empty: none).
function(lnw_layer_refusals target out)
  _lnw_layer_rules(${target})
  lnw_layer_may_link(${target} may)
  _lnw_linked_closure(${target} all own)
  set(objects)
  foreach(name IN LISTS all)
    if(TARGET ${name})
      get_target_property(type ${name} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        list(APPEND objects ${name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(refusals)
  foreach(name IN LISTS all)
    list(FIND layers ${name} at)
    if(at GREATER_EQUAL 0)
      if(name IN_LIST may)
        continue()
      elseif(at GREATER position)
        set(why "which lies above it in the layers")
      elseif(name IN_LIST except)
        set(why "which its layer may not link")
      else()
        set(why "which may link Qt modules its layer may not")
      endif()
      list(APPEND refusals "${target} links ${name}, ${why}")
    elseif(name MATCHES "^Qt6?::(.+)$")
      if(NOT CMAKE_MATCH_1 IN_LIST qt)
        string(REPLACE ";" " " modules "${qt}")
        if(NOT modules)
          set(modules "none")
        endif()
        list(APPEND refusals "${target} links ${name}, a Qt module its layer may not link (of Qt: ${modules})")
      endif()
    elseif(TARGET ${name} AND name IN_LIST objects)
      # The objects it is built from are its own; what they link is checked.
      continue()
    elseif(name IN_LIST own AND NOT name IN_LIST packages)
      list(APPEND refusals "${target} links ${name}, which is not on its layer's list")
    endif()
  endforeach()
  set(${out} ${refusals} PARENT_SCOPE)
endfunction()

# Stops the configuration at every layer that links what its list refuses,
# and at a layer that is no target.
function(lnw_check_layers)
  get_property(layers GLOBAL PROPERTY LNW_LAYERS)
  set(all)
  foreach(layer IN LISTS layers)
    if(NOT TARGET ${layer})
      list(APPEND all "the layer ${layer} is no target")
      continue()
    endif()
    lnw_layer_refusals(${layer} refusals)
    list(APPEND all ${refusals})
  endforeach()
  if(all)
    list(JOIN all "\n  " text)
    message(FATAL_ERROR "Links that break the layers (cmake/LayerRules.cmake):\n  ${text}")
  endif()
endfunction()

# ---- The house, from the bottom up (the root README's Layout table) ----

# The libraries know nothing of Qt.
lnw_layer(common)
lnw_layer(Korux232)
lnw_layer(Fluvap PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(refprop PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(VYMRefr31-LNW PACKAGES ${CMAKE_DL_LIBS})
lnw_layer(lnw_refrigerant_catalogue)
lnw_layer(VYMEngLNW20)
lnw_layer(lnw_units)
lnw_layer(lnw_unitentry QT Core Gui Widgets)
# The project store: Qt Core and Sql, no widgets. Its Qt dialogs are a
# library of their own (lnw_suite_dialogs) that the program links.
lnw_layer(lnw_suite QT Core Sql PACKAGES PkgConfig::LIBZIP PkgConfig::LIBCRYPTO)
lnw_layer(lnw_suite_dialogs QT Core Gui Widgets Sql)
lnw_layer(lnw_reportdoc QT Core Gui PrintSupport)
# The open project and its commands: Qt Core; of the engine only its
# refrigerant catalogue; no project store (its storage is reached through
# interfaces).
lnw_layer(lnw_project EXCEPT VYMEngLNW20 lnw_suite QT Core)
# The texts: start-up hands them what they need of the suite and the box
# function of the desktop; they link neither the store nor widgets.
lnw_layer(lnw_resources EXCEPT lnw_suite QT Core Sql PACKAGES pugixml::pugixml)
# The shell's core (the session, the desktop seam, the project databases, the
# record's fields): Qt Core and Sql. Its windows lie above it, with the
# desktop's Qt side.
lnw_layer(lnw_shell_core QT Core Sql)
lnw_layer(lnw_shell_windows QT Core Gui Widgets Sql PrintSupport PACKAGES PkgConfig::XCB)
lnw_layer(lnw_report QT Core Gui Widgets Sql PrintSupport)
lnw_layer(lnw_mainwindow QT Core Gui Widgets Sql PrintSupport Network)
lnw_layer(LNW50 QT Core Gui Widgets Sql PrintSupport Network)
