package org.quorvella.engine;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The invocation handler behind the engine's interface proxies: every call of an interface method
 * goes to the native handler registered under {@code handle}, on the calling thread. The methods
 * of {@code Object} are answered here, by identity.
 */
public final class NativeProxyHandler implements InvocationHandler {
  private final long handle;
  private final String interfaceName;

  private NativeProxyHandler(long handle, String interfaceName) {
    this.handle = handle;
    this.interfaceName = interfaceName;
  }

  /** A proxy of {@code iface} whose calls reach the native handler {@code handle}. */
  public static Object create(Class<?> iface, long handle) {
    return Proxy.newProxyInstance(
        iface.getClassLoader(), new Class<?>[] {iface}, new NativeProxyHandler(handle, iface.getName()));
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        default:
          return "NativeProxy[" + interfaceName + "]@" + Integer.toHexString(System.identityHashCode(proxy));
      }
    }
    Object result = invokeNative(handle, method.getName(), args == null ? new Object[0] : args);
    Class<?> type = method.getReturnType();
    if (result == null && type.isPrimitive() && type != void.class) return zeroOf(type);
    return result;
  }

  private static Object zeroOf(Class<?> type) {
    if (type == boolean.class) return Boolean.FALSE;
    if (type == char.class) return (char) 0;
    if (type == byte.class) return (byte) 0;
    if (type == short.class) return (short) 0;
    if (type == int.class) return 0;
    if (type == long.class) return 0L;
    if (type == float.class) return 0f;
    return 0d;
  }

  private static native Object invokeNative(long handle, String method, Object[] args);
}
