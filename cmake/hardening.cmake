# Hardening of the optimised builds, as Debian builds its packages: checked
# string and memory functions (fortify), stack protector and clash checks,
# read-only relocations resolved at start (relro + bind-now) and a
# position-independent executable. The sanitizer and fuzz builds leave them
# out: fortify needs optimisation and would hide errors from the sanitizers.
# Included before the first target so every object gets them.
if(NOT CS_SANITIZE AND NOT CS_FUZZ)
  # A toolchain that defines its own level first would warn about the
  # redefinition; ours is stated once.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
                      -fstack-protector-strong -fstack-clash-protection -fPIE)
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
endif()
