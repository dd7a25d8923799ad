# Static Windows libraries built by scripts/deps.sh into LK_DEPS_DIR.
# Defines deps::zlib, deps::minizip, deps::png, deps::jpeg, deps::curl and deps::archive.

if(NOT LK_DEPS_DIR)
  message(FATAL_ERROR "LK_DEPS_DIR is not set (prefix of scripts/deps.sh)")
endif()

function(lk_deps_import target file)
  set(path "${LK_DEPS_DIR}/lib/${file}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing; run scripts/deps.sh ${LK_DEPS_DIR}")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${path}"
    INTERFACE_INCLUDE_DIRECTORIES "${LK_DEPS_DIR}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

if(NOT TARGET deps::zlib)
  lk_deps_import(deps::zlib libz.a)
  # Included as <minizip/unzip.h>; its own "ioapi.h" is found next to it.
  lk_deps_import(deps::minizip libminizip.a deps::zlib)
  lk_deps_import(deps::png libpng16.a deps::zlib)
  lk_deps_import(deps::jpeg libjpeg.a)
  # SMTP over Schannel: the system libraries it calls come along.
  lk_deps_import(deps::curl libcurl.a ws2_32 crypt32 secur32 bcrypt advapi32)
  set_property(TARGET deps::curl PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
  # RAR4 and RAR5 mods when WinRAR is missing.
  lk_deps_import(deps::archive libarchive.a advapi32)
  set_property(TARGET deps::archive PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
endif()
