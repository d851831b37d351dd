# cmake -DSETTINGS_IN=<file> -DSETTINGS_OUT=<file> -DPUBLIC_KEY_FILE=<file> -P write_public_key.cmake
# Copies the settings file with its "hotfix_public_key" line set to the key in PUBLIC_KEY_FILE.
file(READ ${PUBLIC_KEY_FILE} key)
string(STRIP "${key}" key)
if(NOT key MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "${PUBLIC_KEY_FILE} holds no public key")
endif()
file(READ ${SETTINGS_IN} settings)
string(REGEX REPLACE "(^|\n)hotfix_public_key[ \t]*=[^\n]*" "\\1hotfix_public_key = ${key}" out "${settings}")
if(out STREQUAL settings AND NOT settings MATCHES "(^|\n)hotfix_public_key = ${key}(\n|$)")
  message(FATAL_ERROR "${SETTINGS_IN} has no \"hotfix_public_key =\" line")
endif()
file(WRITE ${SETTINGS_OUT}.tmp "${out}")
file(RENAME ${SETTINGS_OUT}.tmp ${SETTINGS_OUT})
