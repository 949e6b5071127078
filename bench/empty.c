/* The floor for starting a program: a static executable that does nothing. */
int main(void) { return 0; }
