// Holds the library until its first real source arrives.
