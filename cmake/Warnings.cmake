# Every target of ours compiles with -Wall -Wextra. GNUstep's headers test
# their API version with a macro that expands to `defined`, which
# -Wexpansion-to-defined reports at every #if in them.
add_compile_options(-Wall -Wextra -Wno-expansion-to-defined)
