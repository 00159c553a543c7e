# Joins two program texts into one: MODEL without its closing END line, then ENV whole (its first
# line, a comment, stays a comment in the middle of the text). Writes OUT only when it changes.
file(READ ${MODEL} model)
file(READ ${ENV} env)
string(REGEX REPLACE "END[\r\n]*$" "" model "${model}")
file(WRITE ${OUT}.tmp "${model}${env}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
