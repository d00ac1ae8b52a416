namespace quistel {}
