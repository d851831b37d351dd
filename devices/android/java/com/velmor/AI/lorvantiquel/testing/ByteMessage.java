package com.velmor.AI.lorvantiquel.testing;

/** A wearable message as the tests send it: its bytes come from {@code getBytes()}. */
public final class ByteMessage {
  private final byte[] bytes;

  public ByteMessage(byte[] bytes) {
    this.bytes = bytes;
  }

  /** A message whose byte array is null. */
  public static ByteMessage withoutBytes() {
    return new ByteMessage(null);
  }

  public byte[] getBytes() {
    return bytes;
  }
}
